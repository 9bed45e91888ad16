#pragma once
// Machines under wine64: each a prefix of its own, made from the test run's prefix (WINE_TEMPLATE_PREFIX)
// by hard links (the registry files, which wine rewrites, are copied), and removed with its wine
// server afterwards. Programs are the 64-bit Windows build's.
#include <string>
#include <vector>

#include "machine.h"

class WineMachine : public Machine {
  public:
    // Bin: the folder of the Windows programs.
    explicit WineMachine(const std::string& Bin);
    ~WineMachine() override;

    RunResult Run(const std::string& program, const std::vector<std::string>& args) override;
    RunResult RunPath(const std::string& windowsPath, const std::vector<std::string>& args) override;
    std::string HostPath(const std::string& windowsPath) const override;
    // Running as root, wine has no folder that refuses it, except the kernel's own file systems.
    std::string DeniedFolder() const override { return "Z:\\sys"; }
    void Restart() override;

  private:
    void StartSession();
    void EndSession();
    std::vector<std::string> WineEnv() const;

    std::string bin;
    std::string dir;
    std::string prefix;
};
