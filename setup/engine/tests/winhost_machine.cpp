// Simulated machines: each a copy of a template machine made by `winhost create` in a folder of its
// own, removed afterwards.
#include "winhost_machine.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

std::string MakeTempDir(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The templates of this process, one per kind of machine, removed when the process ends.
class Templates {
  public:
    ~Templates()
    {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    const std::string& For(const std::string& tool, const MachineSettings& settings)
    {
        std::string& root = roots[settings.Describe()];
        if (!root.empty()) return root;
        if (dir.empty()) dir = MakeTempDir("engine-templates");
        root = dir + "/" + std::to_string(roots.size());
        std::vector<std::string> create = {tool,          "create", root, "--version", settings.version, "--arch",
                                           settings.arch, "--locale", settings.locale};
        if (!settings.shutdownPrivilege) create.push_back("--no-shutdown-privilege");
        const RunResult made = RunHost(create);
        if (made.exitCode != 0) throw std::runtime_error("winhost create failed: " + made.err);
        return root;
    }

  private:
    std::string dir;
    std::map<std::string, std::string> roots;
};

Templates& ProcessTemplates()
{
    static Templates templates;
    return templates;
}

}  // namespace

WinhostMachine::WinhostMachine(const MachineSettings& Settings)
    : tool(RequiredEnv("WINHOST")), bin(RequiredEnv("ENGINE_BIN"))
{
    const std::string& templateRoot = ProcessTemplates().For(tool, Settings);
    dir = MakeTempDir("engine-winhost");
    root = dir + "/machine";
    if (RunHost({"cp", "-a", templateRoot, root}).exitCode != 0) throw std::runtime_error("cannot copy the template");
}

WinhostMachine::~WinhostMachine()
{
    if (!denied.empty()) RunHost({"chattr", "-i", denied});
    RunHost({"rm", "-rf", dir});
}

RunResult WinhostMachine::Run(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {tool, "run", root, "--", bin + "/" + program + ".exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunHost(argv);
}

RunResult WinhostMachine::RunPath(const std::string& windowsPath, const std::vector<std::string>& args)
{
    std::vector<std::string> run = {"run", "--", windowsPath};
    run.insert(run.end(), args.begin(), args.end());
    return Tool(run);
}

RunResult WinhostMachine::Tool(std::vector<std::string> args) const
{
    args.insert(args.begin() + (args.empty() ? 0 : 1), root);
    args.insert(args.begin(), tool);
    return RunHost(args);
}

void WinhostMachine::CopyFrom(const WinhostMachine& Other)
{
    if (RunHost({"rm", "-rf", root}).exitCode != 0 || RunHost({"cp", "-a", Other.root, root}).exitCode != 0)
        throw std::runtime_error("cannot copy the machine " + Other.root);
}

std::string WinhostMachine::HostPath(const std::string& windowsPath) const
{
    if (windowsPath.rfind("/", 0) == 0) return windowsPath;
    std::string rest = windowsPath.substr(2);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return root + "/drives/" + char(std::tolower((unsigned char)windowsPath.at(0))) + rest;
}

// Root may create folders anywhere; an immutable folder refuses it (EPERM, access denied).
std::string WinhostMachine::DeniedFolderAt(const std::string& windowsPath) const
{
    if (denied.empty()) {
        denied = HostPath(windowsPath);
        RunHost({"mkdir", "-p", denied});
        RunHost({"chattr", "+i", denied});
    }
    return windowsPath;
}

void WinhostMachine::Restart()
{
    Tool({"restart"});
}

std::unique_ptr<Machine> NewWinhostMachine()
{
    return std::make_unique<WinhostMachine>();
}
