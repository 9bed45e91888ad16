// Machines under wine64: each a prefix of its own, made from the test run's prefix by hard links (the
// registry files, which wine rewrites, are copied), and removed with its wine server afterwards.
#include <stdlib.h>

#include <cctype>
#include <stdexcept>

#include "machine.h"

namespace {

const char* const WineLoader = "/usr/lib/wine/wine64";
const char* const WineServer = "/usr/lib/wine/wineserver";

class WineMachine : public Machine {
public:
    WineMachine() : bin(RequiredEnv("ENGINE_BIN"))
    {
        char pattern[] = "/tmp/engine-wine-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        prefix = dir + "/prefix";
        const std::string templ = RequiredEnv("WINE_TEMPLATE_PREFIX");
        if (RunHost({"cp", "-al", templ, prefix}).exitCode != 0) throw std::runtime_error("cannot copy the prefix");
        for (const char* reg : {"system.reg", "user.reg", "userdef.reg"})
            RunHost({"cp", "--remove-destination", templ + "/" + reg, prefix + "/" + reg});
    }

    ~WineMachine() override
    {
        RunHost({WineServer, "-k"}, WineEnv());
        RunHost({WineServer, "-w"}, WineEnv());
        RunHost({"rm", "-rf", dir});
    }

    RunResult Run(const std::string& program, const std::vector<std::string>& args) override
    {
        std::vector<std::string> argv = {WineLoader, bin + "/" + program + ".exe"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunHost(argv, WineEnv());
    }

    std::string HostPath(const std::string& windowsPath) const override
    {
        if (windowsPath.rfind("/", 0) == 0) return windowsPath;
        const char drive = char(std::tolower((unsigned char)windowsPath.at(0)));
        std::string rest = windowsPath.substr(2);
        for (char& c : rest)
            if (c == '\\') c = '/';
        return (drive == 'z' ? std::string() : prefix + "/dosdevices/" + drive + ":") + rest;
    }

    // Running as root, wine has no folder that refuses it, except the kernel's own file systems.
    std::string DeniedFolder() const override { return "Z:\\sys"; }

    void Restart() override
    {
        RunHost({WineLoader, "wineboot", "-r"}, WineEnv());
        RunHost({WineServer, "-w"}, WineEnv());
    }

private:
    std::vector<std::string> WineEnv() const
    {
        return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEARCH=win64",
                "WINESERVER=" + std::string(WineServer)};
    }

    std::string bin;
    std::string dir;
    std::string prefix;
};

}  // namespace

std::unique_ptr<Machine> NewWineMachine()
{
    return std::make_unique<WineMachine>();
}

