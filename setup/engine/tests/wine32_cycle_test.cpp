// The shipping 32-bit engine on 64-bit Windows: the i686 console driver installs, uninstalls (with
// the restart), modifies and repairs under Wine's WoW64 in a 64-bit prefix, and what each run printed
// and changed is compared with the expectation files of the same runs on the simulated Windows 7 x64
// machine (expected/install/fresh_win7_x64.txt, expected/cycle/*_win7_x64.txt). Compared: each run's
// exit code, and the registry keys and values and the files and folders that each described step and
// the whole case added, changed and removed. Not compared: the log's text and the run's reports
// (Wine's programs print their own messages), the journal and the services (winhost's own records).
// Every difference that follows from what the two machines are is named below with its reason; any
// other difference fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "background.h"
#include "known_differences.h"
#include "machine_state.h"
#include "wine_machine.h"
#include "wine_state.h"

namespace fs = std::filesystem;

namespace {

const std::string TargetDir = "C:\\Program Files (x86)\\Ombrevaltine\\Marlowen";

std::string Upper(std::string text)
{
    for (char& c : text) c = char(std::toupper((unsigned char)c));
    return text;
}

std::string Joined(const std::string& first, const std::vector<std::string>& args)
{
    std::string text = first;
    for (const auto& a : args) text += " " + a;
    return text;
}

// What a step of an expectation file shows: its exit code and its changes, one item a line: "+ KEY",
// "+ KEY<TAB>VALUE" for a key added, "~ KEY<TAB>+VALUE" and "~ KEY<TAB>-VALUE" for one changed,
// "- KEY"; "+ PATH", "~ PATH" and "- PATH" for files and folders. Keys and paths in upper case, as
// Windows compares them (Wine's registry spells "Software" where the simulated machine's has "SOFTWARE").
struct StepShown {
    std::string exitCode;
    std::set<std::string> changes;
};

// The steps of a description by their titles: "=== TITLE ===" blocks, "# step: TITLE (exit code N)"
// lines, and a description without titles (the install table's) under "".
std::map<std::string, StepShown> ReadSteps(const std::string& text)
{
    static const std::regex undescribed(R"(^# step: (.*) \(exit code (-?\d+)\)$)");
    static const std::regex titled(R"(^=== (.*) ===$)");
    std::map<std::string, StepShown> steps;
    std::string title, section, key;
    bool exitCodeNext = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, undescribed)) {
            steps[m[1]].exitCode = m[2];
            continue;
        }
        if (std::regex_match(line, m, titled)) {
            title = m[1];
            section.clear();
            exitCodeNext = true;
            continue;
        }
        if (line.rfind("== ", 0) == 0) {
            section = line;
            exitCodeNext = section == "== result ==";
            continue;
        }
        if (exitCodeNext) {
            exitCodeNext = false;
            steps[title].exitCode = line.rfind("exit code ", 0) == 0 ? line.substr(10) : line;
            continue;
        }
        StepShown& step = steps[title];
        if (section == "== registry ==") {
            if (line.rfind("    ", 0) == 0) {
                step.changes.insert(key + "\t" + line);
            } else if (line[0] == '+' || line[0] == '-') {
                // "+ KEY" names a key; "+    NAME    TYPE    DATA" is a value of a changed key.
                if (line.size() > 2 && line[1] == ' ' && line[2] != ' ') {
                    key = line.substr(0, 2) + Upper(line.substr(2));
                    step.changes.insert(key);
                } else {
                    step.changes.insert(key + "\t" + line);
                }
            } else if (line.rfind("~ ", 0) == 0) {
                key = "~ " + Upper(line.substr(2));
            }
        } else if (section == "== files ==" && line.rfind("    | ", 0) != 0) {
            step.changes.insert(line.substr(0, 2) + Upper(line.substr(2)));
        }
    }
    return steps;
}

class Wine32Machine : public WineMachine {
  public:
    Wine32Machine() : WineMachine(RequiredEnv("ENGINE_WIN32_BIN"), 32) {}

    // Copies a program of a Windows build into the machine.
    void Place(const std::string& hostProgram, const std::string& windowsPath)
    {
        const fs::path target = HostPath(windowsPath);
        fs::create_directories(target.parent_path());
        fs::copy_file(hostProgram, target, fs::copy_options::overwrite_existing);
    }
    std::string Program32(const std::string& name) const { return RequiredEnv("ENGINE_WIN32_BIN") + "/" + name + ".exe"; }
    std::string Probe64() const { return RequiredEnv("ENGINE_WIN64_BIN") + "/engine-probe.exe"; }

    MachineState State() { return ReadWineState(*this, Probe64(), QuietRegedits()); }

    // Wine's regedit refuses the switch /q, which the engine passes (Windows' takes it): beside each
    // program of the engine stands regedit_quiet as regedit.exe, where the engine's search for it looks
    // first; it drops /q and runs Wine's 32-bit regedit, as the 32-bit engine's search finds SysWOW64's
    // on Windows. They are the test's files, not the machine's state.
    static std::set<std::string> QuietRegedits()
    {
        return {"C:\\Setup\\regedit.exe", TargetDir + "\\regedit.exe"};
    }
    void PlaceQuietRegedit(const std::string& folder) { Place(Program32("regedit_quiet"), folder + "\\regedit.exe"); }
};

// What a step does to the machine. setUp runs before the machine's state is read for the step (so
// that it does not count among the step's changes), act is the step.
struct Step {
    std::string title;  // as the expectation file names it
    std::function<RunResult(Wine32Machine&)> act;
    bool engine = true;  // a run of the engine, whose exit code is compared
    std::function<void(Wine32Machine&)> setUp = nullptr;
};

// Install from the setup program, C:\Setup\Setup.exe.
Step Install()
{
    return {"C:\\Setup\\Setup.exe Install",
            [](Wine32Machine& m) { return m.RunPath("C:\\Setup\\Setup.exe", {"Install"}); }, true,
            [](Wine32Machine& m) {
                m.Place(m.Program32("setup-engine"), "C:\\Setup\\Setup.exe");
                m.PlaceQuietRegedit("C:\\Setup");
            }};
}

// A command of the installed uninstaller, as the wizard runs it. The installed Uninstall.exe is the Qt
// wizard, which does not read its command line: as on the simulated machine, the engine's console
// program takes its place before each run.
Step Uninstaller(const std::string& command, const std::vector<std::string>& args)
{
    return {Joined("Uninstall.exe " + command, args), [=](Wine32Machine& m) {
                m.Place(m.Program32("setup-engine-installed"), TargetDir + "\\Uninstall.exe");
                m.PlaceQuietRegedit(TargetDir);
                std::vector<std::string> run = {command};
                run.insert(run.end(), args.begin(), args.end());
                const RunResult result = m.RunPath(TargetDir + "\\Uninstall.exe", run);
                fs::remove(m.HostPath(TargetDir + "\\regedit.exe"));
                return result;
            }};
}

// wineboot -r in place of the simulated machine's restart.
Step Restart()
{
    return {"winhost restart",
            [](Wine32Machine& m) {
                m.Restart();
                return RunResult{0, "", ""};
            },
            false};
}

// A value of the agent's service key, set by Wine's 64-bit reg (the key is not redirected).
Step Value(const std::string& key, const std::string& name, const std::string& type, const std::string& data)
{
    return {"reg " + key + " " + name + " " + type + " " + data,
            [=](Wine32Machine& m) {
                return m.Run64("reg", {"add", key, "/v", name, "/t", type, "/d", data, "/f", "/reg:64"});
            },
            false};
}

// A file in the installation folder.
Step File(const std::string& name, const std::string& content)
{
    return {"file <TargetDir>\\" + name,
            [=](Wine32Machine& m) {
                const fs::path host = m.HostPath(TargetDir + "\\" + name);
                fs::create_directories(host.parent_path());
                std::ofstream(host, std::ios::binary) << content;
                return RunResult{0, "", ""};
            },
            false};
}

// The step while another program holds these files of the installation open (reading them and
// letting nobody change, move or delete them), as a running program holds its files.
Step Holding(const std::vector<std::string>& files, Step step)
{
    step.title += " (" + Joined("held open:", files) + ")";
    const auto act = step.act;
    step.act = [=](Wine32Machine& m) {
        std::vector<std::string> paths;
        for (const auto& f : files) paths.push_back(TargetDir + "\\" + f);
        paths.insert(paths.begin(), "hold");
        Background holder(m.Command64(m.Probe64(), paths));
        EXPECT_EQ(holder.ReadLine(), "held");
        const RunResult run = act(m);
        EXPECT_EQ(holder.Finish(), 0);
        return run;
    };
    return step;
}

const std::string Services = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\";

struct Case {
    const char* expectation;  // the file of the same runs on the simulated machine, below expected/
    std::vector<Step> steps;
    std::vector<size_t> described;  // the steps whose changes the file shows
    size_t baselineAfter;           // the end is compared against the state after this many steps
    const char* end;                // the end's title in the file; null: no end block
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> table = {
        {"install/fresh_win7_x64", {Install()}, {0}, 0, nullptr},
        {"cycle/uninstall_win7_x64", {Install(), Uninstaller("Uninstall", {}), Restart()}, {1, 2}, 0,
         "the end against the fresh machine"},
        {"cycle/modify_win7_x64",
         {Install(), Value(Services + "MarlowenSvc", "JobCount", "REG_DWORD", "2"),
          Value(Services + "MarlowenSvc\\Jobs\\Nightly", "Schedule", "REG_SZ", "daily 01:00"),
          Value(Services + "MarlowenSvc\\Jobs\\Weekly", "Schedule", "REG_SZ", "sunday 03:00"),
          File("Jobs\\Nightly.job", "job\r\n"), File("tmp\\cache.dat", "cache\r\n"),
          Uninstaller("Uninstall", {"MODIFY=TRUE"}),
          Uninstaller("Install", {"LANG=en", "TARGET=" + TargetDir, "OMIT=Agent", "OMIT=Snapshot", "OMIT=Lumenfall",
                                  "OMIT=UNINSTALLER"})},
         {6}, 6, "the end against the machine after step 6"},
        {"cycle/repair_in_use_win7_x64",
         {Install(), Holding({"EULA.rtf", "Tamberlin.dll"}, Uninstaller("Install", {"LANG=en", "TARGET=" + TargetDir})),
          Restart()},
         {1, 2}, 1, "the end against the machine after step 1"},
    };
    return table;
}

// Lines as ReadSteps makes them: "+ KEY<TAB>    NAME    TYPE    DATA" and so on, keys and paths in upper case.
const std::vector<KnownDifference>& KnownDifferences()
{
    using namespace wine_reasons;
    static const char* const setupPath =
        "the install table starts the engine as Setup.exe from its folder; here it runs as C:\\Setup\\Setup.exe, "
        "and the stored command keeps its first element as given";
    static const char* const uninstallerSwap =
        "the installed Uninstall.exe is the Qt wizard, which does not read its command line, so both machines put "
        "the engine's console program in its place before each run of the uninstaller; the simulated cycle "
        "does it before the step's first look and the wine cycle within the step, so the swap shows on one side "
        "or the other (and not at all where the file already was that program)";
    static const char* const lumenfallInUse =
        "under wine the Lumenfall service's stand-in runs as a process of its program file, which cannot be "
        "replaced while it runs, so a repair (which does not stop that service) parks the new one for the "
        "restart; the simulated machine's running services hold no file";
    static const std::vector<KnownDifference> known = {
        // Wine's service manager, through which the Windows stand-ins create their services: in the
        // service keys, and in the agent's kept in its backup key during a modification.
        {"wine", std::regex(R"(\\(SERVICES|GLAVERIN)\\\w+\t    ImagePath    REG_SZ    )"), ServiceImagePath},
        {"simulated", std::regex(R"(\\(SERVICES|GLAVERIN)\\\w+\t    ImagePath    REG_EXPAND_SZ    )"), ServiceImagePath},
        {"wine", std::regex(R"(\\(SERVICES|GLAVERIN)\\\w+\t    PreshutdownTimeout    REG_DWORD    )"), PreshutdownTimeout},
        {"wine", std::regex(R"(\\SERVICES\\QRVVSM\t    ObjectName    REG_SZ    LocalSystem$)"), DriverObjectName},
        {"wine", std::regex(R"(\\(SERVICES|GLAVERIN)\\(LUMENFALL|MARLOWENSVC|TIDEWRIT)\t    WOW64    REG_DWORD    0x1$)"),
         "Wine's service manager marks a service whose program is a 32-bit one with WOW64=1 (the stand-ins "
         "of these services are 32-bit programs, as the product's are); the simulated machine's stand-ins "
         "write the service keys themselves"},
        {"wine", std::regex(R"(^~ HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\SERVICECURRENT\t[-+]    \(Default\)    REG_DWORD    )"),
         "Wine's service manager counts the services it has started in Control\\ServiceCurrent"},
        {"wine", std::regex(R"(^\+ C:\\PROGRAM FILES \(X86\)\\OMBREVALTINE\\MARLOWEN\\TMP\\LUMENFALL\.EXE$)"),
         lumenfallInUse},
        {"wine", std::regex(R"(\\SESSION MANAGER\t[-+]    PendingFileRenameOperations    REG_MULTI_SZ    .*\\tmp\\Lumenfall\.exe\\0!)"),
         lumenfallInUse},
        {"simulated", std::regex(R"(\\SESSION MANAGER\t[-+]    PendingFileRenameOperations    REG_MULTI_SZ    .*\\EULA\.rtf\\0\\\?\?\\C:\\Program Files \(x86\)\\Ombrevaltine\\Marlowen\\tmp\\Tamberlin\.dll\\0!)"),
         lumenfallInUse},
        {"simulated", std::regex(R"(^[-+~] C:\\PROGRAMDATA\\MICROSOFT\\WINDOWS\\START MENU\\PROGRAMS\\OMBREVALTINE\\MARLOWEN\.LNK$)"),
         ConsoleShortcut},
        {"wine", std::regex(R"(\\TYPELIB\\\{4A9E6F12-[-0-9A-F]+\}\\1\.0\\FLAGS\t    \(Default\)    REG_SZ    8$)"),
         TypeLibraryFlags},
        {"simulated", std::regex(R"(\\TYPELIB\\\{4A9E6F12-[-0-9A-F]+\}\\1\.0\\FLAGS\t    \(Default\)    REG_SZ    0$)"),
         TypeLibraryFlags},
        // What a fresh machine already holds.
        {"simulated", std::regex(R"(^\+ C:\\WINDOWS\\WINSXS\\(MANIFESTS\\)?$)"),
         "a Wine prefix has C:\\windows\\winsxs\\Manifests from the start; a fresh simulated machine has no winsxs"},
        {"simulated", std::regex(R"(^\+ HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\SYSTEMCERTIFICATES$)"),
         "Wine's registry has the SystemCertificates key from the start; a fresh simulated machine's has not"},
        {"simulated", std::regex(R"(^\+ HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\SERVICES\\EVENTLOG(\\APPLICATION)?$)"),
         "the event log's own keys, which Windows and Wine always have and a fresh simulated machine lacks"},
        // How the runs are made.
        {"wine", std::regex(R"(^[-+~] C:\\WINDOWS\\PAYLOADS\.LOG$)"),
         "the Windows stand-ins record what they did in %SystemRoot%\\payloads.log; the simulated machine's in "
         "its journal"},
        {"simulated", std::regex(R"(\\UNINSTALL\\MARLOWEN\t    InstallString    REG_SZ    'Setup\.exe' )"),
         setupPath},
        {"wine", std::regex(R"(\\UNINSTALL\\MARLOWEN\t    InstallString    REG_SZ    'C:\\Setup\\Setup\.exe' )"),
         setupPath},
        {"simulated", std::regex(R"(^~ C:\\PROGRAM FILES \(X86\)\\OMBREVALTINE\\MARLOWEN\\UNINSTALL\.EXE$)"),
         uninstallerSwap},
        {"wine", std::regex(R"(^~ C:\\PROGRAM FILES \(X86\)\\OMBREVALTINE\\MARLOWEN\\UNINSTALL\.EXE$)"),
         uninstallerSwap},
        // What Wine's restart does of its own.
        {"wine", std::regex(R"(^[-+] HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\VIDEO\\\{[-0-9A-F]+\}(\\0000)?(\t|$))"),
         "each start of Wine sets up its display driver anew, under a new key of Control\\Video (with no display "
         "here, one that records the driver's error)"},
        {"wine", std::regex(R"(^~ HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\(CLASS\\\{4D36E968-E325-11CE-BFC1-08002BE10318\}|VIDEO\\\{[-0-9A-F]+\})\\0000\t[-+]    DriverDateData    REG_BINARY    )"),
         "each start of Wine sets up its display driver anew and stores the time of it as the driver's date"},
    };
    return known;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Wine32Cycle : public testing::TestWithParam<Case> {};

TEST_P(Wine32Cycle, SameAsTheSimulatedMachine)
{
    const Case& c = GetParam();
    const std::map<std::string, StepShown> expected =
        ReadSteps(ReadText(fs::path(RequiredEnv("ENGINE_EXPECTED_DIR")) / (std::string(c.expectation) + ".txt")));
    auto shown = [&](const std::string& title) {
        const auto step = expected.find(title);
        EXPECT_NE(step, expected.end()) << c.expectation << " has no step " << title;
        return step == expected.end() ? StepShown{} : step->second;
    };

    Wine32Machine machine;
    MachineState baseline = machine.State();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        const bool described = std::count(c.described.begin(), c.described.end(), i) > 0;
        const std::string title = c.end ? step.title : "";
        if (step.setUp) step.setUp(machine);
        const MachineState before = described ? machine.State() : MachineState{};
        const RunResult run = step.act(machine);
        std::cout << "step " << i << ": " << step.title << ": exit code " << run.exitCode << "\n";
        if (step.engine) {
            EXPECT_EQ(std::to_string(run.exitCode), shown(title).exitCode) << step.title << "\n" << run.err;
        }
        if (described) {
            const StepShown onWine = ReadSteps(DescribeChanges(before, machine.State(), machine))[""];
            EXPECT_TRUE(SameButKnownDifferences(shown(title).changes, onWine.changes, KnownDifferences()))
                << "in step " << step.title;
        }
        if (i + 1 == c.baselineAfter) baseline = machine.State();
    }
    if (c.end) {
        const StepShown onWine = ReadSteps(DescribeChanges(baseline, machine.State(), machine))[""];
        EXPECT_TRUE(SameButKnownDifferences(shown(c.end).changes, onWine.changes, KnownDifferences()))
            << "at " << c.end;
    }
}

INSTANTIATE_TEST_SUITE_P(Engine32, Wine32Cycle, testing::ValuesIn(Cases()), [](const testing::TestParamInfo<Case>& info) {
    std::string name = fs::path(info.param.expectation).filename().string();
    return name;
});

}  // namespace
