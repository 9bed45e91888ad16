#pragma once
// Simulated machines made by winhost. A fresh machine of given settings is a copy of a template that
// `winhost create` made once per test process, so a table of many cases costs one creation per kind.
#include <string>
#include <vector>

#include "machine.h"

struct MachineSettings {
    std::string version = "6.1";
    std::string arch = "x64";
    std::string locale = "en-US";
    bool shutdownPrivilege = true;  // the account may shut the machine down

    // "6.1 x64 en-US"
    std::string Describe() const
    {
        return version + " " + arch + " " + locale + (shutdownPrivilege ? "" : " without the shutdown privilege");
    }
};

class WinhostMachine : public Machine {
  public:
    explicit WinhostMachine(const MachineSettings& Settings = {});
    ~WinhostMachine() override;

    RunResult Run(const std::string& program, const std::vector<std::string>& args) override;
    RunResult RunPath(const std::string& windowsPath, const std::vector<std::string>& args) override;
    std::string HostPath(const std::string& windowsPath) const override;
    std::string DeniedFolder() const override { return DeniedFolderAt("C:\\Denied"); }
    // The same folder elsewhere; one per machine.
    std::string DeniedFolderAt(const std::string& windowsPath) const;
    void Restart() override;

    // The machine's folder (WINHOST_ROOT).
    const std::string& Root() const { return root; }
    // Runs a winhost verb on this machine: Tool({"reg", "export"}) runs `winhost reg ROOT export`.
    RunResult Tool(std::vector<std::string> args) const;
    // Makes this machine a copy of Other as it is now.
    void CopyFrom(const WinhostMachine& Other);

  private:
    std::string tool;
    std::string bin;
    std::string dir;
    std::string root;
    mutable std::string denied;
};
