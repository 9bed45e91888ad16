// Removal, modification and repair cycles, each from a fresh simulated machine: a case is a list of
// steps (preparations, runs of the engine, restarts), and what each described step printed and changed,
// and what is left at the end against a baseline, are compared with an expectation file in
// expected/cycle/<case>.txt. ENGINE_EXPECTED_UPDATE=1 rewrites those files (read every rewritten one
// before committing it).
//
// The product is installed from C:\Setup\Setup.exe and maintained as the wizard does it, from the
// installed uninstaller TargetDir\Uninstall.exe. The wizard's program does not read its command line,
// so the tests put the engine's installed console program there: the same engine with the store of the
// installed copy, which lacks the UNINSTALL component.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "background.h"
#include "expectation.h"
#include "machine_state.h"
#include "winhost_machine.h"

namespace fs = std::filesystem;

namespace {

class CycleMachine : public WinhostMachine {
  public:
    explicit CycleMachine(const MachineSettings& Settings) : WinhostMachine(Settings), settings(Settings) {}

    std::string ProgramFiles() const
    {
        return settings.arch == "x64" ? "C:\\Program Files (x86)" : "C:\\Program Files";
    }
    std::string TargetDir() const { return ProgramFiles() + "\\Ombrevaltine\\Marlowen"; }
    std::string StartMenu() const
    {
        return settings.version.rfind("5.", 0) == 0
                   ? "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Ombrevaltine"
                   : "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Ombrevaltine";
    }

    // Copies a program of the build into the machine.
    void Place(const std::string& program, const std::string& windowsPath)
    {
        const fs::path target = HostPath(windowsPath);
        fs::create_directories(target.parent_path());
        fs::copy_file(RequiredEnv("ENGINE_BIN") + "/" + program + ".exe", target, fs::copy_options::overwrite_existing);
    }

  private:
    MachineSettings settings;
};

// What a step does to the machine. setUp runs before the machine's state is read for the step (so
// that it does not count among the step's changes), act is the step.
struct Step {
    std::string text;  // as the expectation file names it
    std::function<RunResult(CycleMachine&)> act;
    bool described = true;  // its output, reports and changes go into the expectation file
    std::function<void(CycleMachine&)> setUp = nullptr;
};

std::string Joined(const std::string& first, const std::vector<std::string>& args)
{
    std::string text = first;
    for (const auto& a : args) text += " " + a;
    return text;
}

// Install from the setup program, C:\Setup\Setup.exe.
Step Install(const std::vector<std::string>& args, bool described = false)
{
    return {Joined("C:\\Setup\\Setup.exe Install", args),
            [=](CycleMachine& m) {
                std::vector<std::string> run = {"Install"};
                run.insert(run.end(), args.begin(), args.end());
                return m.RunPath("C:\\Setup\\Setup.exe", run);
            },
            described, [](CycleMachine& m) { m.Place("setup-engine", "C:\\Setup\\Setup.exe"); }};
}

// A command of the installed uninstaller, as the wizard runs it.
Step Uninstaller(const std::string& command, const std::vector<std::string>& args, bool described = true)
{
    return {Joined("Uninstall.exe " + command, args),
            [=](CycleMachine& m) {
                std::vector<std::string> run = {command};
                run.insert(run.end(), args.begin(), args.end());
                return m.RunPath(m.TargetDir() + "\\Uninstall.exe", run);
            },
            described, [](CycleMachine& m) { m.Place("setup-engine-installed", m.TargetDir() + "\\Uninstall.exe"); }};
}

Step Restart()
{
    return {"winhost restart", [](CycleMachine& m) { return m.Tool({"restart"}); }};
}

// A value in the registry as a 64-bit program sees it (winhost reg set); "reg32": the 32-bit view.
Step Value(const std::string& key, const std::string& name, const std::string& type, const std::string& data,
           bool view32 = false)
{
    return {std::string(view32 ? "reg32 " : "reg ") + key + " " + name + " " + type + " " + data,
            [=](CycleMachine& m) {
                std::vector<std::string> set = {"reg", "set", key, name, type, data};
                if (view32) set.push_back("--32");
                return m.Tool(set);
            },
            false};
}

// A file with a Windows path; "<TargetDir>" at its start stands for the installation folder.
Step File(const std::string& path, const std::string& content)
{
    return {"file " + path,
            [=](CycleMachine& m) {
                std::string windows = path;
                if (windows.rfind("<TargetDir>", 0) == 0) windows = m.TargetDir() + windows.substr(11);
                const fs::path host = m.HostPath(windows);
                fs::create_directories(host.parent_path());
                std::ofstream(host, std::ios::binary) << content;
                return RunResult{0, "", ""};
            },
            false};
}

// Shows a key as winhost reg query prints it.
Step Show(const std::string& key)
{
    return {"winhost reg query " + key, [=](CycleMachine& m) { return m.Tool({"reg", "query", key}); }};
}

Step DeleteInstallationFolder()
{
    return {"the installation folder deleted by hand", [](CycleMachine& m) {
                fs::remove_all(m.HostPath(m.TargetDir()));
                return RunResult{0, "", ""};
            }};
}

// The step while another program holds these files of the installation open (it reads them and lets
// nobody change, move or delete them), as a running program holds its files.
Step Holding(const std::vector<std::string>& files, Step step)
{
    step.text += " (" + Joined("held open:", files) + ")";
    const auto act = step.act;
    step.act = [=](CycleMachine& m) {
        std::vector<std::string> hold = {
            RequiredEnv("WINHOST"), "run", m.Root(), "--", RequiredEnv("ENGINE_BIN") + "/engine-probe.exe", "hold"};
        for (const auto& f : files) hold.push_back(m.TargetDir() + "\\" + f);
        Background holder(hold);
        EXPECT_EQ(holder.ReadLine(), "held");
        const RunResult run = act(m);
        EXPECT_EQ(holder.Finish(), 0);
        return run;
    };
    return step;
}

const std::string Services = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\";
const std::string Uninstall32 = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string Wow64Entry =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen";
const std::string ServiceKey = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc";

// What the agent keeps in its service key: its jobs, and a value of its own.
std::vector<Step> Jobs()
{
    return {Value(Services + "MarlowenSvc", "JobCount", "REG_DWORD", "2"),
            Value(Services + "MarlowenSvc\\Jobs\\Nightly", "Schedule", "REG_SZ", "daily 01:00"),
            Value(Services + "MarlowenSvc\\Jobs\\Weekly", "Schedule", "REG_SZ", "sunday 03:00"),
            File("<TargetDir>\\Jobs\\Nightly.job", "job\r\n"), File("<TargetDir>\\tmp\\cache.dat", "cache\r\n")};
}

struct States {
    const MachineState& baseline;
    const MachineState& end;
    const CycleMachine& machine;
};

struct CycleCase {
    const char* name;
    MachineSettings machine;
    std::vector<Step> steps;
    // The state after this many steps is the baseline of the final comparison (0: the fresh machine).
    size_t baselineAfter;
    std::function<void(const States&)> check = nullptr;
};

const MachineSettings Win7x64 = {"6.1", "x64", "en-US"};
const MachineSettings XPx86 = {"5.1", "x86", "en-US"};

std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the product may leave after a full removal and the restart, each with its reason. Anything else
// that the end state holds and the fresh machine did not hold is a fault.
struct Leftover {
    std::regex line;
    const char* reason;
};

const std::vector<Leftover>& Leftovers()
{
    static const std::vector<Leftover> known = {
        {std::regex(R"(^\+ HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SystemCertificates(\\.*)?$)"),
         "the maker's certificate: no removal step deletes it, and the maker's other drivers may need it"},
        {std::regex(
             R"(^\+ HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Eventlog(\\Application|\\System)?$)"),
         "the event log's own keys, which a fresh simulated machine lacks and Windows always has"},
        {std::regex(R"(^\+ C:\\Windows\\winsxs\\.*$)"), "the compiler vendor's shared runtime, which stays installed"},
        {std::regex(R"(^\+ C:\\Setup\\(Setup\.exe)?$)"), "the setup program that installed the product"},
    };
    return known;
}

// The keys and files added since the baseline, from a description of the changes.
std::vector<std::string> Added(const std::string& changes)
{
    std::vector<std::string> added;
    std::istringstream in(changes);
    bool inChanges = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("== ", 0) == 0) inChanges = line == "== registry ==" || line == "== files ==";
        if (inChanges && line.rfind("+ ", 0) == 0) added.push_back(line);
    }
    return added;
}

void NothingElseLeftBut(const States& s, const std::vector<Leftover>& alsoKnown)
{
    for (const std::string& line : Added(DescribeChanges(s.baseline, s.end, s.machine))) {
        bool known = false;
        for (const auto& leftover : Leftovers()) known = known || std::regex_match(line, leftover.line);
        for (const auto& leftover : alsoKnown) known = known || std::regex_match(line, leftover.line);
        EXPECT_TRUE(known) << "left on the machine: " << line;
    }
    EXPECT_TRUE(s.end.services.empty()) << "a service of the product still runs";
}

void NothingElseLeft(const States& s)
{
    NothingElseLeftBut(s, {});
}

// With the installation folder gone, UnRegisterTypeLib cannot read the registered type library, so it
// cannot tell which interface keys Corvale's registration wrote; they stay.
void NothingElseLeftButCorvalesInterfaces(const States& s)
{
    NothingElseLeftBut(
        s,
        {{std::regex(R"(^\+ HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Interface\\\{(2F83D5B7-9C46-41A2-8E0B-6D17F4C3A958|)"
                     R"(E61B7A3C-5D92-4F08-B37E-0C48D9A25F61)\}(\\.*)?$)"),
          "Corvale's interfaces, which only its registered type library names"}});
}

bool HasKey(const MachineState& state, const std::string& key)
{
    return !RegistryTree(state, key).empty();
}

bool HasFile(const MachineState& state, const std::string& path)
{
    return state.files.count(path) > 0;
}

// What a modification keeps: the agent's service key as it was (jobs, values and subkeys) waits in the
// backup key, since the following Install leaves the agent out; the settings tree, the data folders,
// and from Vista on the snapshot driver stay.
std::function<void(const States&)> ModificationKeeps(bool vista)
{
    return [=](const States& s) {
        const std::string settings = s.machine.ProgramFiles().find("(x86)") != std::string::npos
                                         ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Glaverin"
                                         : "HKEY_LOCAL_MACHINE\\SOFTWARE\\Glaverin";
        const std::vector<std::string> jobs = ComparableTree(s.baseline, ServiceKey);
        ASSERT_FALSE(jobs.empty());
        EXPECT_EQ(ComparableTree(s.end, settings + "\\MarlowenSvc"), jobs);
        for (const char* folder : {"\\Jobs\\Nightly.job", "\\tmp\\cache.dat", "\\Logs\\installLog.txt"})
            EXPECT_TRUE(HasFile(s.end, s.machine.TargetDir() + folder)) << folder;
        EXPECT_EQ(HasKey(s.end, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\qrvvsm"), vista);
        EXPECT_EQ(HasFile(s.end, "C:\\Windows\\System32\\drivers\\qrvvsm.sys"), vista);
    };
}

const std::vector<CycleCase>& Cases()
{
    static const std::vector<CycleCase> table = {
        // A full removal, and the restart that takes what was in use and the emptied folders.
        {"uninstall_win7_x64", Win7x64, {Install({}), Uninstaller("Uninstall", {}), Restart()}, 0, NothingElseLeft},
        {"uninstall_xp_x86", XPx86, {Install({}), Uninstaller("Uninstall", {}), Restart()}, 0, NothingElseLeft},

        // The folder from the entry: TargetDir too long for its 1024 bytes (site 135), so InstallLocation;
        // with neither, the removal refuses and keeps the entry, the way to remove the files later.
        {"target_dir_too_long_win7_x64",
         Win7x64,
         {Install({}), Value(Uninstall32 + "Marlowen", "TargetDir", "REG_SZ", std::string(600, 'x'), true),
          Uninstaller("Uninstall", {}), Restart()},
         0,
         NothingElseLeft},
        {"folder_unknown_win7_x64",
         Win7x64,
         {Install({}), Value(Uninstall32 + "Marlowen", "TargetDir", "REG_SZ", "", true),
          Value(Uninstall32 + "Marlowen", "InstallLocation", "REG_SZ", "", true), Uninstaller("Uninstall", {})},
         3,
         [](const States& s) {
             EXPECT_EQ(ComparableTree(s.end, Wow64Entry), ComparableTree(s.baseline, Wow64Entry));
             EXPECT_TRUE(HasFile(s.end, s.machine.TargetDir() + "\\Marlowen.exe"));
             EXPECT_TRUE(HasKey(s.end, ServiceKey));
         }},

        // A modification: the wizard removes the product keeping what the user's data lives in, then
        // installs it again with the stored arguments and the features now left out.
        {"modify_win7_x64", Win7x64,
         Concat({{Install({})},
                 Jobs(),
                 {Uninstaller("Uninstall", {"MODIFY=TRUE"}),
                  Uninstaller("Install",
                              {"LANG=en", "TARGET=C:\\Program Files (x86)\\Ombrevaltine\\Marlowen", "OMIT=Agent",
                               "OMIT=Snapshot", "OMIT=Lumenfall", "OMIT=UNINSTALLER"},
                              false)}}),
         6, ModificationKeeps(true)},
        {"modify_xp_x86", XPx86,
         Concat({{Install({})},
                 Jobs(),
                 {Uninstaller("Uninstall", {"MODIFY=TRUE"}),
                  Uninstaller("Install",
                              {"LANG=en", "TARGET=C:\\Program Files\\Ombrevaltine\\Marlowen", "OMIT=Agent",
                               "OMIT=Snapshot", "OMIT=Lumenfall", "OMIT=UNINSTALLER"},
                              false)}}),
         6, ModificationKeeps(false)},

        // A repair while a program holds some of the installed files open: they are replaced at the restart.
        {"repair_in_use_win7_x64",
         Win7x64,
         {Install({}),
          Holding({"EULA.rtf", "Tamberlin.dll"},
                  Uninstaller("Install", {"LANG=en", "TARGET=C:\\Program Files (x86)\\Ombrevaltine\\Marlowen"})),
          Restart()},
         1},

        // The competing product's drivers, disabled by FORCE=Yes, are switched back on.
        {"competing_product_xp_x86",
         XPx86,
         {File("C:\\Windows\\System32\\drivers\\snapman.sys", "driver\r\n"),
          Value(Services + "snapman", "Start", "REG_DWORD", "0"),
          Value(Services + "snman380", "Start", "REG_DWORD", "1"), Install({"FORCE=Yes"}), Show(Services + "snapman"),
          Show(Services + "snman380"), Uninstaller("Uninstall", {})},
         3,
         [](const States& s) {
             for (const char* service : {"snapman", "snman380"})
                 EXPECT_EQ(RegistryTree(s.end, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\" +
                                                   std::string(service)),
                           std::vector<std::string>(
                               {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\" + std::string(service),
                                "    Start    REG_DWORD    0x0"}));
         }},

        // The image-management product shares the mount driver and the start-menu folder.
        {"beside_stavecourt_win7_x64",
         Win7x64,
         {Value("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{9E2C4A61-0D7B-4E35-8F14-C6B3D29A7E50}",
                "DisplayName", "REG_SZ", "Stavecourt", true),
          File("C:\\Program Files (x86)\\Ombrevaltine\\Stavecourt\\Stavecourt.exe", "stand-in\r\n"),
          File("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Ombrevaltine\\Stavecourt.lnk", "link\r\n"),
          Install({}), Uninstaller("Uninstall", {}), Restart()},
         3,
         [](const States& s) {
             EXPECT_TRUE(HasKey(s.end, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\kymount"));
             EXPECT_TRUE(HasFile(s.end, "C:\\Windows\\System32\\drivers\\kymount.sys"));
             EXPECT_FALSE(HasKey(s.end, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\mwf.kymntwiz"));
             EXPECT_TRUE(HasFile(s.end, s.machine.StartMenu() + "\\Stavecourt.lnk"));
         }},

        // The disc-image tool stays, and with it the runtime it shares with the image-preparation tool.
        {"keeping_pellucid_win7_x64",
         Win7x64,
         {Install({}), Uninstaller("Uninstall", {"OMIT=PELLUCID"})},
         1,
         [](const States& s) {
             // The console's removal takes Pellucid.exe with it; the tool's library and the runtime stay.
             for (const char* kept : {"\\PySide\\QtCore4.dll", "\\pyside-python2.7.dll", "\\Tamberlin.dll"})
                 EXPECT_TRUE(HasFile(s.end, s.machine.TargetDir() + kept)) << kept;
             EXPECT_FALSE(HasFile(s.end, s.machine.TargetDir() + "\\Lumenfall.exe"));
         }},

        // The installation folder was deleted by hand: what lies outside it still goes.
        {"folder_deleted_win7_x64",
         Win7x64,
         {Install({}),
          DeleteInstallationFolder(),
          {"C:\\Setup\\Setup.exe Uninstall",
           [](CycleMachine& m) { return m.RunPath("C:\\Setup\\Setup.exe", {"Uninstall"}); }},
          Restart()},
         0,
         NothingElseLeftButCorvalesInterfaces},
    };
    return table;
}

// A run's output and reports, as the expectation files hold them: reports one a line.
std::string DescribeRun(const RunResult& run)
{
    std::ostringstream out;
    out << "exit code " << run.exitCode << "\n";
    std::istringstream printed(run.out);
    for (std::string line; std::getline(printed, line);) out << "| " << line << "\n";
    std::istringstream reports(run.err);
    for (std::string line; std::getline(reports, line);)
        if (line != "\r" && !line.empty()) out << line << "\n";
    return out.str();
}

void PrintTo(const CycleCase& c, std::ostream* out)
{
    *out << c.name;
}

class Cycle : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycle, FromAFreshMachine)
{
    const CycleCase& c = GetParam();
    CycleMachine machine(c.machine);
    std::ostringstream described;
    described << "# " << c.name << ": Windows " << c.machine.Describe() << "\n";

    MachineState baseline = ReadState(machine.Root());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (step.setUp) step.setUp(machine);
        const MachineState before = step.described ? ReadState(machine.Root()) : MachineState{};
        const RunResult run = step.act(machine);
        if (!step.described) {
            described << "# step: " << step.text << " (exit code " << run.exitCode << ")\n";
        } else {
            described << "=== " << step.text << " ===\n"
                      << DescribeRun(run) << DescribeChanges(before, ReadState(machine.Root()), machine);
        }
        if (i + 1 == c.baselineAfter) baseline = ReadState(machine.Root());
    }
    const MachineState end = ReadState(machine.Root());
    // The steps showed the texts of the logs and the journal; the end shows what changed and what runs.
    std::istringstream changes(DescribeChanges(baseline, end, machine));
    std::string left;
    bool journal = false;
    for (std::string line; std::getline(changes, line);) {
        if (line.rfind("== ", 0) == 0) journal = line == "== journal ==";
        if (!journal && line.rfind("    | ", 0) != 0) left += line + "\n";
    }
    described << "=== the end against "
              << (c.baselineAfter ? "the machine after step " + std::to_string(c.baselineAfter) : "the fresh machine")
              << " ===\n"
              << left;

    std::string text = described.str();
    for (size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
    EXPECT_TRUE(MatchesExpectation("cycle/" + std::string(c.name), text));
    if (c.check) c.check({baseline, end, machine});
}

INSTANTIATE_TEST_SUITE_P(Engine, Cycle, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

}  // namespace
