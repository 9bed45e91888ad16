#include "wine_machine.h"

#include <stdlib.h>

#include <cctype>
#include <stdexcept>

namespace {

// The loaders themselves, as wine-run.sh names them (not Debian's wrapper /usr/bin/wine).
const char* const WineLoader64 = "/usr/lib/wine/wine64";
const char* const WineLoader32 = "/usr/lib/wine/wine";
const char* const WineServer = "/usr/lib/wine/wineserver";

// A Wine program with the address space layout fixed, as wine-run.sh runs them (the reason is
// there); the programs it starts inherit the setting.
std::vector<std::string> WineCommand(const char* loader, std::vector<std::string> args)
{
    args.insert(args.begin(), {"setarch", "-R", loader});
    return args;
}

}  // namespace

WineMachine::WineMachine(const std::string& Bin, int Bits) : bin(Bin)
{
    if (Bits != 64 && Bits != 32) throw std::runtime_error("a wine machine runs 64-bit or 32-bit programs");
    loader = Bits == 64 ? WineLoader64 : WineLoader32;
    char pattern[] = "/tmp/engine-wine-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    prefix = dir + "/prefix";
    const std::string templ = RequiredEnv("WINE_TEMPLATE_PREFIX");
    if (RunHost({"cp", "-al", templ, prefix}).exitCode != 0) throw std::runtime_error("cannot copy the prefix");
    for (const char* reg : {"system.reg", "user.reg", "userdef.reg"})
        RunHost({"cp", "--remove-destination", templ + "/" + reg, prefix + "/" + reg});
    StartSession();
}

// One session until the next restart: a wineserver that ends between two programs (after three
// idle seconds, easily reached on a loaded host) makes the next program start a new session, whose
// wineboot carries out the pending renames and run-once commands as a restart would. The server
// detaches; its output goes nowhere, so that RunHost does not wait for it.
void WineMachine::StartSession()
{
    RunHost({"sh", "-c", "exec \"$0\" -p600 </dev/null >/dev/null 2>&1", WineServer}, WineEnv());
}

// Ends the session's programs and waits for its server to go.
void WineMachine::EndSession()
{
    RunHost({WineServer, "-k"}, WineEnv());
    RunHost({WineServer, "-w"}, WineEnv());
}

WineMachine::~WineMachine()
{
    EndSession();
    RunHost({"rm", "-rf", dir});
}

RunResult WineMachine::Run(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = WineCommand(loader, {bin + "/" + program + ".exe"});
    argv.insert(argv.end(), args.begin(), args.end());
    return RunHost(argv, WineEnv());
}

RunResult WineMachine::RunPath(const std::string& windowsPath, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = WineCommand(loader, {windowsPath});
    argv.insert(argv.end(), args.begin(), args.end());
    return RunHost(argv, WineEnv());
}

std::string WineMachine::HostPath(const std::string& windowsPath) const
{
    if (windowsPath.rfind("/", 0) == 0) return windowsPath;
    const char drive = char(std::tolower((unsigned char)windowsPath.at(0)));
    std::string rest = windowsPath.substr(2);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return (drive == 'z' ? std::string() : prefix + "/dosdevices/" + drive + ":") + rest;
}

// wineboot -r carries out the pending renames and run-once commands; then the session ends (the
// server would otherwise linger for its 600 s) and the next one begins. The restart is the system's,
// so it runs the 64-bit wineboot whatever the machine's programs are.
void WineMachine::Restart()
{
    RunHost(WineCommand(WineLoader64, {"wineboot", "-r"}), WineEnv());
    EndSession();
    StartSession();
}

std::vector<std::string> WineMachine::WineEnv() const
{
    return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEARCH=win64",
            "WINESERVER=" + std::string(WineServer)};
}

std::unique_ptr<Machine> NewWineMachine()
{
    return std::make_unique<WineMachine>(RequiredEnv("ENGINE_BIN"), std::stoi(RequiredEnv("ENGINE_WINE_BITS")));
}
