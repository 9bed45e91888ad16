// The engine's scenarios, each from a fresh machine: the commands through setup-engine, single
// routines through engine-probe. Expected outputs are byte for byte; {msg:N} stands for the machine's
// own message text for error N, {work} for its work folder %TEMP%\OmbrevaltineSetup, {denied} for a
// folder in which no folder can be created (access denied).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "machine.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage =
    "=============================Commands===========================\r\n"
    " Install [TARGET=] [LANG=] [OMIT=] [POWER=] [FORCE=]\r\n"
    " Uninstall [POWER=]\r\n"
    "\r\n"
    "-----------------------------[OPTIONS]--------------------------\r\n"
    " OMIT={Agent, Console, Docs, Mount, Hollowmere}\r\n"
    " POWER={Reboot, Shutdown}\r\n"
    " FORCE={Yes, No}\r\n"
    " \"TARGET=C:\\Some other\\directory\"\r\n"
    " LANG=Some language identifier such as 'zh-cn'\r\n"
    "\r\n"
    ".............................examples...........................\r\n"
    " Install OMIT=Console POWER=Reboot TARGET=D:\\Tools LANG=ja-jp\r\n"
    " Uninstall POWER=Shutdown\r\n"
    "\r\n"
    "..............................notes.............................\r\n"
    " The ADD option is only functional to include the MWDiagnostic tool with install.\r\n"
    " The FORCE option is only used to force install if components of Acronis True Image (such as snapman.sys) "
    "are present.\r\n"
    "\r\n";

const char* const ComponentList =
    "\"AGENT\"\r\n\"BALE\"\r\n\"CONSOLE\"\r\n\"DEFAULT\"\r\n\"DIAGNOSTICS\"\r\n\"DOCS\"\r\n\"ESCAPE\"\r\n"
    "\"HOLLOWMERE\"\r\n\"LUMENFALL\"\r\n\"MOUNT\"\r\n\"PELLUCID\"\r\n\"SNAPSHOT\"\r\n\"TIDEWRIT\"\r\n\"UNINSTALL\"\r\n";

const char* const ReleaseComponentList =
    "\"AGENT\"\r\n\"BALE\"\r\n\"CONSOLE\"\r\n\"DEFAULT\"\r\n\"DIAGNOSTICS\"\r\n\"DOCS\"\r\n"
    "\"HOLLOWMERE\"\r\n\"LUMENFALL\"\r\n\"MOUNT\"\r\n\"PELLUCID\"\r\n\"SNAPSHOT\"\r\n\"TIDEWRIT\"\r\n\"UNINSTALL\"\r\n";

// Every printable ASCII character, the hardest text that a log line can hold.
std::string PrintableAscii()
{
    std::string text;
    for (char c = ' '; c <= '~'; ++c) text += c;
    return text;
}

struct Step {
    std::string program;  // "setup-engine" or "engine-probe"
    std::vector<std::string> args;
};

enum class Kind { Absent, Folder, File, FileStart };
struct PathCheck {
    std::string path;  // a Windows path ({work} allowed), or a host path starting with '/'
    Kind kind;
    std::string content = "";  // for files: the exact content, unless "*"; for FileStart its beginning
};

struct Scenario {
    const char* name;
    std::vector<Step> setup;  // run first; their results must be 0
    Step run;
    int exitCode;             // the Windows exit code
    std::string out;          // exact; "*" for any
    std::string err;          // exact
    std::vector<PathCheck> paths = {};
    bool restart = false;     // restart the machine before the path checks
    std::vector<PathCheck> afterRestart = {};
};

Step Engine(std::vector<std::string> args) { return {"setup-engine", std::move(args)}; }
Step Probe(std::vector<std::string> args) { return {"engine-probe", std::move(args)}; }
// The probe's own log lines go to C:\eng\probe.log.
Step InEng(std::vector<std::string> args)
{
    args.insert(args.begin(), {"cwd", "C:\\eng"});
    return Probe(std::move(args));
}
Step MakeEng() { return Probe({"mkdir", "C:\\eng\\dst"}); }
Step MakeEngSource() { return Probe({"mkdir", "C:\\eng\\src"}); }
Step Write(const std::string& text, const std::string& file) { return Probe({"echo", text, file}); }

const std::string Report15 =
    "\r\n(99)SHCreateDirectoryEx(NULL, OutPath, NULL):  {msg:5}\r\n"
    "\r\n(15)CREATE_DIRECTORY(WorkDir):  {msg:5}\r\n";

const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> table = {
        // Commands and the usage text.
        {"argc0", {}, Probe({"run"}), 0, std::string(Usage) + "-1\r\n", "", {{"{work}", Kind::Absent}}},
        {"argc1", {}, Probe({"run", "Setup.exe"}), 0, std::string(Usage) + "-1\r\n", "", {{"{work}", Kind::Absent}}},
        {"argc1_driver", {}, Engine({}), -1, Usage, "", {{"{work}", Kind::Absent}}},
        {"help_lower", {}, Engine({"help"}), 0, Usage, "", {{"{work}", Kind::Folder}}},
        {"help_upper", {}, Engine({"HELP"}), 0, Usage, "", {{"{work}", Kind::Folder}}},
        {"help_recreates_workdir", {Engine({"Help"}), Write("stale", "{work}\\stale.txt")}, Engine({"Help"}), 0, Usage,
         "", {{"{work}", Kind::Folder}, {"{work}\\stale.txt", Kind::Absent}}},
        {"helpme_is_no_command", {}, Engine({"Helpme"}), -1, Usage, "", {{"{work}", Kind::Absent}}},
        {"list_recreates_workdir", {Engine({"Help"}), Write("stale", "{work}\\stale.txt")}, Engine({"List"}), 0,
         ReleaseComponentList, "", {{"{work}", Kind::Folder}, {"{work}\\stale.txt", Kind::Absent}}},
        {"list_with_test_archive", {}, Probe({"run", "Setup.exe", "list"}), 0, std::string(ComponentList) + "0\r\n", ""},

        // Option matching: RunOptions::Find over "Setup.exe ARGS..." (the probe's vector starts at the name).
        {"option_lower_case", {}, Probe({"option", "OMIT", "CONSOLE", "Setup.exe", "Install", "omit=console"}), 0,
         "1\r\nconsole\r\n", ""},
        {"option_repeated", {}, Probe({"option", "OMIT", "MOUNT", "Setup.exe", "Install", "OMIT=AGENT", "OMIT=MOUNT"}), 0,
         "1\r\nMOUNT\r\n", ""},
        {"option_repeated_missing", {}, Probe({"option", "OMIT", "DOCS", "Setup.exe", "Install", "OMIT=AGENT", "OMIT=MOUNT"}),
         0, "0\r\n\r\n", ""},
        {"option_longer_element", {}, Probe({"option", "TARGET", "-", "Setup.exe", "Install", "TARGETDIR=x"}), 0,
         "1\r\nx\r\n", ""},
        {"option_last_equals", {}, Probe({"option", "TARGET", "-", "Setup.exe", "Install", "TARGET=C:\\a=b"}), 0,
         "1\r\nb\r\n", ""},
        {"option_force_yes", {}, Probe({"option", "FORCE", "Yes", "Setup.exe", "Install", "FORCE=YES"}), 0, "1\r\nYES\r\n", ""},
        {"option_force_no", {}, Probe({"option", "FORCE", "Yes", "Setup.exe", "Install", "FORCE=No"}), 0, "0\r\n\r\n", ""},
        {"option_without_equals", {}, Probe({"option", "LANG", "-", "Setup.exe", "Install", "LA"}), 0, "1\r\n\r\n", ""},
        {"option_never_element0", {}, Probe({"option", "LANG", "-", "LANG=de", "Install"}), 0, "0\r\n\r\n", ""},

        // Reports, byte for byte.
        {"report_site15_error5", {}, Probe({"env", "TEMP", "{denied}", "setup-engine.exe List"}), 5, "", Report15},
        {"report_site12_no_temp", {}, Probe({"env", "TEMP", "-", "setup-engine.exe List"}), 203, "",
         "\r\n(12)lEnv::GetVar(L\"TEMP\", WorkDir, MAX_BUF -1):  {msg:203}\r\n"},
        // A program's exit code and a program that could not be started are told apart by lProc::Start's
        // result, though the reports show both numbers with the system's text.
        {"report_site41_exit2", {}, Probe({"start", "cmd.exe /q /c exit 2"}), 0, "exit 2\r\n",
         "\r\n(41)cmd.exe /q /c exit 2:  {msg:2}\r\n"},
        {"report_site33_missing_program", {}, Probe({"start", "no-such-program.exe /x"}), 0, "error 2\r\n",
         "\r\n(33)CreateProcess( 0, Expanded, 0, 0, FALSE, CREATE_UNICODE_ENVIRONMENT, 0, 0, &si, &pi):  {msg:2}\r\n"},
        {"start_exit0_unreported", {}, Probe({"start", "cmd.exe /q /c exit 0"}), 0, "exit 0\r\n", ""},

        // The log.
        {"echo_ampersand_and_redirection", {MakeEng()}, Probe({"echo", "a & b > c.txt", "C:\\eng\\log.txt"}), 0, "", "",
         {{"C:\\eng\\log.txt", Kind::File, "a & b > c.txt\r\n"}, {"C:\\eng\\c.txt", Kind::Absent}}},
        {"echo_printable_ascii", {MakeEng()}, Probe({"echo-ascii", "C:\\eng\\log.txt"}), 0, "", "",
         {{"C:\\eng\\log.txt", Kind::File, PrintableAscii() + "\r\n"}}},
        // A wrapper's command reaches the log without its redirection tail, followed by the command's output.
        {"echo_command_without_log_tail", {MakeEng()}, InEng({"stopservice", "NoSuchService"}), 0, "", "*",
         {{"C:\\eng\\probe.log", Kind::FileStart, "cmd /q /c net.exe stop NoSuchService\r\n"}}},

        // Files.
        {"move_file_missing_source", {MakeEng()}, InEng({"movefile", "C:\\eng\\src", "C:\\eng\\dst", "none.txt"}), 0,
         "1\r\n", "", {{"C:\\eng\\dst\\none.txt", Kind::Absent}, {"C:\\eng\\probe.log", Kind::File, "C:\\eng\\dst\\none.txt\r\n"}}},
        {"move_file_locked_target", {MakeEng(), MakeEngSource(), Write("new", "C:\\eng\\src\\f.txt"), Write("old", "C:\\eng\\dst\\f.txt")},
         InEng({"movefile", "C:\\eng\\src", "C:\\eng\\dst", "f.txt", "lock"}), 0, "1\r\n", "",
         {{"C:\\eng\\dst\\f.txt", Kind::File, "old\r\n"}, {"C:\\eng\\dst\\tmp\\f.txt", Kind::File, "new\r\n"},
          {"C:\\eng\\src\\f.txt", Kind::Absent}},
         true,
         {{"C:\\eng\\dst\\f.txt", Kind::File, "new\r\n"}, {"C:\\eng\\dst\\tmp\\f.txt", Kind::Absent}}},

        // Registry.
        {"copy_key_missing_source", {}, Probe({"copykey", "SOFTWARE\\EngineTest\\None", "SOFTWARE\\EngineTest\\Copy"}), 0,
         "0\r\n", ""},
        {"query_value_too_long",
         {Probe({"createkey", "SOFTWARE\\EngineTest"}), Probe({"setlong", "SOFTWARE\\EngineTest", "Long", "600"})},
         Probe({"queryvalue", "SOFTWARE\\EngineTest", "Long", "1024"}), 0, "0\r\n",
         "\r\n(135)RegQueryValueEx(hKey, Name, 0, &Type, Data, &Size):  {msg:234}\r\n"},
        {"query_value_fits",
         {Probe({"createkey", "SOFTWARE\\EngineTest"}), Probe({"setlong", "SOFTWARE\\EngineTest", "Long", "511"})},
         Probe({"queryvalue", "SOFTWARE\\EngineTest", "Long", "1024"}), 0, "1\r\n" + std::string(511, 'x') + "\r\n", ""},
        {"query_value_missing", {Probe({"createkey", "SOFTWARE\\EngineTest"})},
         Probe({"queryvalue", "SOFTWARE\\EngineTest", "None", "1024"}), 0, "0\r\n",
         "\r\n(30)RegQueryValueEx(hKey, Value, 0, 0, 0, &Len):  {msg:2}\r\n"
         "\r\n(133)Exists(Base, Key, Name, ExtraSAM):  {msg:2}\r\n"},
        {"set_value_missing_key", {}, Probe({"setstring", "SOFTWARE\\EngineTest\\None", "V", "x"}), 0, "0\r\n",
         "\r\n(166)RegOpenKeyEx(Base, Key, 0, KEY_ALL_ACCESS | ExtraSAM, &hKey):  {msg:2}\r\n"},

        // The component store.
        {"extract", {}, Engine({"Extract"}), 0, "", "",
         {{"{work}\\EULA\\en\\EULA.rtf", Kind::File, "*"}, {"{work}\\EULA\\zh-TW\\EULA.rtf", Kind::File, "*"},
          {"{work}\\Readme\\pt-BR\\Standard\\Readme.rtf", Kind::File, "*"}, {"{work}\\SupportOnly\\MWDiagnostic.cmd", Kind::File, "*"},
          {"{work}\\SupportOnly\\Rules\\Agent.rules", Kind::File, "*"}, {"{work}\\BALE.exe", Kind::File, "*"},
          {"{work}\\DOCS", Kind::Absent}, {"{work}\\DIAGNOSTICS", Kind::Absent}, {"{work}\\installLog.txt", Kind::File, "*"}}},
        {"unpack_missing_component", {MakeEng()}, InEng({"unpack", "NOPE", "C:\\eng\\dst"}), 0, "-1\r\n",
         "\r\n(33)cmpnt = lResource::Find(QuotedComponent, L\"BALE\", &Size):  {msg:1814}\r\n"
         "\r\n(251)0 == (lComponent::Extract(Component)):  -1\r\n",
         {{"C:\\eng\\NOPE\\NOPE.bale", Kind::File, ""}}},
        // An archive with "../up.txt", an absolute path, and a link to /tmp with a file behind it: the
        // extractor refuses the link (so the unpack fails) and keeps every entry in the staging folder.
        {"unpack_keeps_entries_inside", {MakeEng(), InEng({"place"})}, InEng({"unpack", "ESCAPE", "C:\\eng\\dst"}), 0,
         "-1\r\n", "*",
         {{"C:\\eng\\ESCAPE\\inside.txt", Kind::File, "inside\n"}, {"C:\\eng\\ESCAPE\\up.txt", Kind::File, "up\n"},
          {"C:\\eng\\up.txt", Kind::Absent}, {"C:\\up.txt", Kind::Absent}, {"C:\\tmp", Kind::Absent},
          {"/tmp/pwn.txt", Kind::Absent}, {"/tmp/esc", Kind::Absent}, {"/up.txt", Kind::Absent}}},

        // Uninstall without the product.
        {"uninstall_not_installed", {}, Engine({"Uninstall"}), -1, "", "\r\n(220)Product is not installed:  -1\r\n",
         {{"{work}\\installLog.txt", Kind::File, "Product is not installed\r\n"}, {"{work}\\BALE.exe", Kind::Absent}}},
    };
    return table;
}

class Expander {
public:
    explicit Expander(Machine& m) : machine(m) {}

    std::string operator()(std::string text)
    {
        for (size_t at; (at = text.find("{msg:")) != std::string::npos;) {
            const size_t end = text.find('}', at);
            const std::string code = text.substr(at + 5, end - at - 5);
            text.replace(at, end - at + 1, Message(code));
        }
        for (size_t at; (at = text.find("{work}")) != std::string::npos;) text.replace(at, 6, WorkDir());
        for (size_t at; (at = text.find("{denied}")) != std::string::npos;) text.replace(at, 8, machine.DeniedFolder());
        return text;
    }

private:
    std::string Message(const std::string& code)
    {
        auto& text = messages[code];
        if (text.empty()) text = machine.Run("engine-probe", {"message", code}).out;
        return text;
    }

    std::string WorkDir()
    {
        if (work.empty()) {
            work = machine.Run("engine-probe", {"getenv", "TEMP"}).out;
            work = work.substr(0, work.find('\r')) + "\\OmbrevaltineSetup";
        }
        return work;
    }

    Machine& machine;
    std::map<std::string, std::string> messages;
    std::string work;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void CheckPaths(Machine& machine, Expander& expand, const std::vector<PathCheck>& checks)
{
    for (const auto& check : checks) {
        const std::string host = machine.HostPath(expand(check.path));
        SCOPED_TRACE(check.path + " = " + host);
        switch (check.kind) {
        case Kind::Absent:
            EXPECT_FALSE(fs::exists(fs::symlink_status(host)));
            break;
        case Kind::Folder:
            EXPECT_TRUE(fs::is_directory(host));
            break;
        case Kind::File:
            ASSERT_TRUE(fs::is_regular_file(host));
            if (check.content != "*") {
                EXPECT_EQ(ReadFile(host), check.content);
            }
            break;
        case Kind::FileStart:
            ASSERT_TRUE(fs::is_regular_file(host));
            EXPECT_EQ(ReadFile(host).substr(0, check.content.size()), check.content);
            break;
        }
    }
}

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class EngineScenario : public testing::TestWithParam<Scenario> {};

TEST_P(EngineScenario, FromAFreshMachine)
{
    const Scenario& scenario = GetParam();
    auto machine = NewMachine();
    Expander expand(*machine);

    for (const auto& step : scenario.setup) {
        std::vector<std::string> args;
        for (const auto& a : step.args) args.push_back(expand(a));
        ASSERT_EQ(machine->Run(step.program, args).exitCode, 0) << "setup step " << step.program;
    }
    std::vector<std::string> args;
    for (const auto& a : scenario.run.args) args.push_back(expand(a));
    const RunResult result = machine->Run(scenario.run.program, args);

    EXPECT_EQ(result.exitCode, scenario.exitCode & 0xFF);
    if (scenario.out != "*") {
        EXPECT_EQ(result.out, expand(scenario.out));
    }
    if (scenario.err != "*") {
        EXPECT_EQ(result.err, expand(scenario.err));
    }
    CheckPaths(*machine, expand, scenario.paths);
    if (scenario.restart) {
        machine->Restart();
        CheckPaths(*machine, expand, scenario.afterRestart);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineScenario, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
