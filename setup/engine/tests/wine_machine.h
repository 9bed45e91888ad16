#pragma once
// Machines under Wine, 64-bit Windows: each a prefix of its own, made from the test run's prefix
// (WINE_TEMPLATE_PREFIX) by hard links (the registry files, which wine rewrites, are copied), and
// removed with its wine server afterwards. The programs of a machine are those of one Windows build,
// run with Wine's loader of that width: the 64-bit loader for the 64-bit build, the 32-bit loader
// (WoW64: SysWOW64, the registry's 32-bit view) for the 32-bit build.
#include <string>
#include <vector>

#include "machine.h"

class WineMachine : public Machine {
  public:
    // Bin: the folder of the Windows programs; Bits: their width, 64 or 32.
    WineMachine(const std::string& Bin, int Bits);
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
    const char* loader;
    std::string dir;
    std::string prefix;
};
