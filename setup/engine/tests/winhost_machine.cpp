// Simulated machines: each made by `winhost create` in a folder of its own and removed afterwards.
#include <stdlib.h>

#include <cctype>
#include <stdexcept>

#include "machine.h"

namespace {

class WinhostMachine : public Machine {
public:
    WinhostMachine() : tool(RequiredEnv("WINHOST")), bin(RequiredEnv("ENGINE_BIN"))
    {
        char pattern[] = "/tmp/engine-winhost-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        root = dir + "/machine";
        if (RunHost({tool, "create", root}).exitCode != 0) throw std::runtime_error("winhost create failed");
    }

    ~WinhostMachine() override
    {
        if (!denied.empty()) RunHost({"chattr", "-i", denied});
        RunHost({"rm", "-rf", dir});
    }

    RunResult Run(const std::string& program, const std::vector<std::string>& args) override
    {
        std::vector<std::string> argv = {tool, "run", root, "--", bin + "/" + program + ".exe"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunHost(argv);
    }

    std::string HostPath(const std::string& windowsPath) const override
    {
        if (windowsPath.rfind("/", 0) == 0) return windowsPath;
        std::string rest = windowsPath.substr(2);
        for (char& c : rest)
            if (c == '\\') c = '/';
        return root + "/drives/" + char(std::tolower((unsigned char)windowsPath.at(0))) + rest;
    }

    // Root may create folders anywhere; an immutable folder refuses it (EPERM, access denied).
    std::string DeniedFolder() const override
    {
        if (denied.empty()) {
            denied = HostPath("C:\\Denied");
            RunHost({"mkdir", "-p", denied});
            RunHost({"chattr", "+i", denied});
        }
        return "C:\\Denied";
    }

    void Restart() override { RunHost({tool, "restart", root}); }

private:
    std::string tool;
    std::string bin;
    std::string dir;
    std::string root;
    mutable std::string denied;
};

}  // namespace

std::unique_ptr<Machine> NewWinhostMachine()
{
    return std::make_unique<WinhostMachine>();
}
