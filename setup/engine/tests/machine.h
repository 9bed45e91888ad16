#pragma once
// A fresh simulated or emulated Windows machine for one scenario, and the programs of the engine's
// build run inside it.
#include <memory>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;  // the low 8 bits of the Windows exit code, as the host sees them
    std::string out;
    std::string err;
};

class Machine {
public:
    virtual ~Machine() = default;
    // Runs program (without extension) of the engine's build with these arguments.
    virtual RunResult Run(const std::string& program, const std::vector<std::string>& args) = 0;
    // Runs a program of the machine, named by its Windows path.
    virtual RunResult RunPath(const std::string& windowsPath, const std::vector<std::string>& args) = 0;
    // The host path of a Windows path of the machine; a host path (starting with '/') stands as it is.
    virtual std::string HostPath(const std::string& windowsPath) const = 0;
    // An existing folder in which creating a folder fails with access denied.
    virtual std::string DeniedFolder() const = 0;
    // Restarts the machine: pending renames and deletions are carried out.
    virtual void Restart() = 0;
};

// The backend named by the environment: ENGINE_BACKEND=wine (with WINE_TEMPLATE_PREFIX, the test run's
// prefix, ENGINE_BIN, the Windows programs, and ENGINE_WINE_BITS, their width: 64 or 32) or winhost (with WINHOST, the tool, and
// ENGINE_BIN, the Linux build's programs).
std::unique_ptr<Machine> NewMachine();
std::unique_ptr<Machine> NewWineMachine();
std::unique_ptr<Machine> NewWinhostMachine();

// The value of a variable that the test cannot run without.
std::string RequiredEnv(const char* name);

// Runs a host command line with its output captured.
RunResult RunHost(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
