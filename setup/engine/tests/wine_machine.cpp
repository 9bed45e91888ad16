// Machines under wine64: each a prefix of its own, made from the test run's prefix by hard links (the
// registry files, which wine rewrites, are copied), and removed with its wine server afterwards.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "machine.h"

extern char** environ;

namespace {

std::string Env(const char* name)
{
    const char* value = getenv(name);
    if (!value || !*value) throw std::runtime_error(std::string("environment variable missing: ") + name);
    return value;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const WineLoader = "/usr/lib/wine/wine64";
const char* const WineServer = "/usr/lib/wine/wineserver";

class WineMachine : public Machine {
public:
    WineMachine() : bin(Env("ENGINE_BIN"))
    {
        char pattern[] = "/tmp/engine-wine-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        prefix = dir + "/prefix";
        const std::string templ = Env("WINE_TEMPLATE_PREFIX");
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

RunResult RunHost(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    char pattern[] = "/tmp/engine-run-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    const std::string outPath = std::string(pattern) + "/out", errPath = std::string(pattern) + "/err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
        environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp, args;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy) args.push_back(a.data());
    args.push_back(nullptr);

    RunResult result;
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(pattern);
    return result;
}

std::unique_ptr<Machine> NewMachine()
{
    const std::string backend = Env("ENGINE_BACKEND");
    if (backend == "wine") return std::make_unique<WineMachine>();
    throw std::runtime_error("unknown ENGINE_BACKEND " + backend);
}
