// Install, case by case, each from a fresh simulated machine given the state that the case names: what
// the run changed on it (registry keys and values, files and folders, with the whole text of the log
// and the Internet shortcuts, the journal, the running services) and what it printed are compared with
// an expectation file in expected/install/<case>.txt. ENGINE_EXPECTED_UPDATE=1
// rewrites those files (read every rewritten one before committing it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "expectation.h"
#include "machine_state.h"
#include "winhost_machine.h"

namespace fs = std::filesystem;

namespace {

// One step that gives the fresh machine its state before the run.
struct Preparation {
    std::string text;  // as the expectation file names it
    std::function<void(WinhostMachine&)> make;
};

// A value in the registry as a 64-bit program sees it (winhost reg set).
Preparation Value(const std::string& key, const std::string& name, const std::string& type, const std::string& data)
{
    return {"reg " + key + " " + name + " " + type + " " + data, [=](WinhostMachine& m) {
                ASSERT_EQ(m.Tool({"reg", "set", key, name, type, data}).exitCode, 0) << key;
            }};
}

// The same in the 32-bit view, where the 32-bit engine reads and writes SOFTWARE on 64-bit Windows.
Preparation Value32(const std::string& key, const std::string& name, const std::string& type, const std::string& data)
{
    return {"reg32 " + key + " " + name + " " + type + " " + data, [=](WinhostMachine& m) {
                ASSERT_EQ(m.Tool({"reg", "set", key, name, type, data, "--32"}).exitCode, 0) << key;
            }};
}

Preparation File(const std::string& path, const std::string& content)
{
    return {"file " + path, [=](WinhostMachine& m) {
                const fs::path host = m.HostPath(path);
                fs::create_directories(host.parent_path());
                std::ofstream(host, std::ios::binary) << content;
            }};
}

// An earlier Install of this engine with these arguments, which must succeed.
Preparation Installed(std::vector<std::string> args)
{
    std::string text = "Install";
    for (const auto& a : args) text += " " + a;
    return {text, [=](WinhostMachine& m) {
                std::vector<std::string> run = {"run", "Setup.exe", "Install"};
                run.insert(run.end(), args.begin(), args.end());
                ASSERT_EQ(m.Run("engine-probe", run).out, "0\r\n");
            }};
}

// A folder in which nothing can be made (access denied).
Preparation DeniedFolder(const std::string& path = "C:\\Denied")
{
    return {"denied " + path, [=](WinhostMachine& m) { m.DeniedFolderAt(path); }};
}

const std::string Uninstall32 = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string Service = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\";
const std::string Vc90Manifests = "C:\\Windows\\winsxs\\Manifests\\x86_microsoft.vc90.";

// What a case shows beyond its expectation file: the machine before and after the run.
struct Outcome {
    const MachineState& prepared;
    const MachineState& after;
    const WinhostMachine& machine;
    const RunResult& run;
};

std::string FileText(const Outcome& o, const std::string& path)
{
    std::ifstream in(o.machine.HostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct InstallCase {
    const char* name;
    MachineSettings machine;
    std::vector<Preparation> before;
    std::vector<std::string> args;  // after Setup.exe Install
    int result;
    std::function<void(const Outcome&)> check = nullptr;
    // What RunOutcome says, as engine-probe outcome prints it; null: not asked.
    const char* outcome = nullptr;
};

const MachineSettings Win7x64 = {"6.1", "x64", "en-US"};

// The jobs that an earlier installation's agent keeps in its service key.
std::vector<Preparation> EarlierAgentWithJobs(const std::string& version)
{
    return {Installed({"TARGET=C:\\Marlowen"}), Value32(Uninstall32 + "Marlowen", "DisplayVersion", "REG_SZ", version),
            Value(Service + "MarlowenSvc", "JobCount", "REG_DWORD", "2"),
            Value(Service + "MarlowenSvc\\Jobs\\Nightly", "Schedule", "REG_SZ", "daily 01:00"),
            Value(Service + "MarlowenSvc\\Jobs\\Weekly", "Schedule", "REG_SZ", "sunday 03:00")};
}

void JobsSurvive(const Outcome& o)
{
    const std::string key = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc";
    const std::vector<std::string> before = RegistryTree(o.prepared, key + "\\Jobs");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(RegistryTree(o.after, key + "\\Jobs"), before);
    bool count = false;
    for (const auto& line : RegistryTree(o.after, key)) count = count || line == "    JobCount    REG_DWORD    0x2";
    EXPECT_TRUE(count) << "the service key's own values survive too";
}

// The earlier installation's entry is still there, with its version.
std::function<void(const Outcome&)> EntryKept(const std::string& version)
{
    return [=](const Outcome& o) {
        const std::string key =
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen";
        EXPECT_EQ(RegistryTree(o.after, key), RegistryTree(o.prepared, key));
        bool found = false;
        for (const auto& line : RegistryTree(o.after, key))
            found = found || line.find("REG_SZ    " + version) != std::string::npos;
        EXPECT_TRUE(found);
    };
}

const std::string TargetDir64 = "C:\\Program Files (x86)\\Ombrevaltine\\Marlowen";
const std::string Wow64Uninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen";

// The password reaches the run-once value that repeats the run, and nothing else: not the log, not
// the uninstall entry, no other value.
void SecretOnlyInRunOnce(const Outcome& o)
{
    size_t runOnce = 0;
    for (const auto& [key, lines] : o.after.values)
        for (const auto& line : lines)
            if (line.find("s3cret") != std::string::npos) {
                EXPECT_NE(key.find("\\RunOnce"), std::string::npos) << key << ": " << line;
                ++runOnce;
            }
    EXPECT_EQ(runOnce, 1u);
    const std::string log = FileText(o, TargetDir64 + "\\Logs\\installLog.txt");
    EXPECT_NE(log.find("OMIT=DOCS"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

// The folder that InstallString stores is the folder the product went into.
std::function<void(const Outcome&)> StoresFolder(const std::string& folder)
{
    return [=](const Outcome& o) {
        const std::string stored = "'TARGET=" + folder + "' ";
        bool found = false;
        for (const auto& line : RegistryTree(o.after, Wow64Uninstall))
            if (line.find("InstallString") != std::string::npos) found = line.find(stored) != std::string::npos;
        EXPECT_TRUE(found) << stored;
    };
}

// Every file and folder the machine held before the run is still there, unchanged.
void NothingOfTheUsersGoes(const Outcome& o)
{
    for (const auto& [path, info] : o.prepared.files) {
        const auto after = o.after.files.find(path);
        ASSERT_NE(after, o.after.files.end()) << path;
        EXPECT_EQ(after->second.changed, info.changed) << path;
    }
}

// The folder named with %TEMP% in it reaches the shortcut script as it is: the shortcut points into it.
void FolderNameUnexpanded(const Outcome& o)
{
    const std::string link =
        FileText(o, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Ombrevaltine\\Marlowen.lnk");
    EXPECT_NE(link.find("C:\\A%TEMP%B\\Marlowen.exe"), std::string::npos);
    EXPECT_EQ(link.find("AppData"), std::string::npos);
    EXPECT_TRUE(o.after.files.count("C:\\A%TEMP%B\\Marlowen.exe"));
}

const std::string XpStartMenu = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Ombrevaltine";

void OneShortcutSection(const Outcome& o)
{
    EXPECT_EQ(Count(FileText(o, XpStartMenu + "\\Marlowen.url"), "[InternetShortcut]"), 1u);
}

void StagingFolderGone(const Outcome& o)
{
    EXPECT_TRUE(o.prepared.files.count("C:\\Tools\\MOUNT\\"));
    for (const auto& entry : o.after.files) EXPECT_EQ(entry.first.rfind("C:\\Tools\\MOUNT\\", 0), std::string::npos);
}

const std::vector<InstallCase>& Cases()
{
    static const std::vector<InstallCase> table = {
        // Fresh machines of every kind, the language from the user's locale.
        {"fresh_win7_x64", Win7x64, {}, {}, 0, nullptr, "done 0 -"},
        {"fresh_win7_x86_de_AT", {"6.1", "x86", "de-AT"}, {}, {}, 0},
        {"fresh_xp_pt_BR",
         {"5.1", "x86", "pt-BR"},
         {Value(Service + "MSExchangeIS\\ParametersSystem", "Log Level", "REG_DWORD", "0")},
         {},
         0},
        {"fresh_win2000_zh_TW", {"5.0", "x86", "zh-TW"}, {}, {}, 0},
        {"zh_SG_without_console", {"6.1", "x64", "zh-SG"}, {}, {"OMIT=Console"}, 0},
        {"ru_without_agent", {"6.1", "x86", "ru-RU"}, {}, {"OMIT=AGENT"}, 0},

        // Choices and what the machine already holds.
        {"lang_fr_beside_stavecourt",
         Win7x64,
         {Value32(Uninstall32 + "{9E2C4A61-0D7B-4E35-8F14-C6B3D29A7E50}", "DisplayName", "REG_SZ", "Stavecourt"),
          File("C:\\Program Files (x86)\\Ombrevaltine\\Stavecourt\\Stavecourt.exe", "stand-in\r\n"),
          File("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Ombrevaltine\\Stavecourt.lnk", "link\r\n"),
          File("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Ombrevaltine\\Pellucid.url", "old\r\n")},
         {"LANG=fr"},
         0},
        {"lang_ja_jp_unknown", Win7x64, {}, {"LANG=ja-jp"}, 0},
        {"runtime_present_with_diagnostics",
         Win7x64,
         {File(Vc90Manifests + "crt_1fc8b3b9a1e18e3b_9.0.30729.6161_none_50934f2ebcb7eb57.manifest", "crt\r\n"),
          File(Vc90Manifests + "mfc_1fc8b3b9a1e18e3b_9.0.30729.6161_none_4bf7e3e2bf9ada4c.manifest", "mfc\r\n"),
          File("C:\\Program Files (x86)\\Ombrevaltine\\Marlowen\\SupportOnly\\old-rules.txt", "old\r\n")},
         {"ADD=DIAGNOSTICS"},
         0},

        // Earlier installations and the competing product.
        {"upgrade_over_4_2_7",
         Win7x64,
         EarlierAgentWithJobs("4.2.7"),
         {"TARGET=D:\\Elsewhere"},
         0,
         [](const Outcome& o) {
             JobsSurvive(o);
             StoresFolder("C:\\Marlowen")(o);
         }},
        {"upgrade_over_3_5_2_refused", Win7x64, EarlierAgentWithJobs("3.5.2"), {}, -1, EntryKept("3.5.2")},
        {"competing_product_refused",
         Win7x64,
         {File("C:\\Windows\\System32\\drivers\\snapman.sys", "driver\r\n")},
         {},
         -2},
        {"competing_product_forced",
         Win7x64,
         {File("C:\\Windows\\System32\\drivers\\snapman.sys", "driver\r\n"),
          Value(Service + "snapman", "Start", "REG_DWORD", "0"),
          Value(Service + "snman380", "Start", "REG_DWORD", "1")},
         {"FORCE=yes"},
         0},

        // Bad input.
        {"omit_unknown",
         Win7x64,
         {},
         {"OMIT=Consol", "OMIT=AGENT", "OMIT=MOUNT", "OMIT=HOLLOWMERE", "OMIT=LUMENFALL", "OMIT=PELLUCID",
          "OMIT=TIDEWRIT", "OMIT=SNAPSHOT", "OMIT=DOCS"},
         0},
        {"target_empty", Win7x64, {}, {"TARGET="}, -1},
        {"lang_with_path", Win7x64, {}, {"LANG=..\\..\\x"}, -1},
        {"target_unwritable_over_4_2_7",
         Win7x64,
         {DeniedFolder(), Value32(Uninstall32 + "Marlowen", "InstallLocation", "REG_SZ", "C:\\Denied\\Marlowen"),
          Value32(Uninstall32 + "Marlowen", "DisplayVersion", "REG_SZ", "4.2.7")},
         {},
         5,
         EntryKept("4.2.7")},
        {"arguments_too_long_over_4_2_7",
         Win7x64,
         {Value32(Uninstall32 + "Marlowen", "InstallLocation", "REG_SZ", "C:\\Marlowen"),
          Value32(Uninstall32 + "Marlowen", "DisplayVersion", "REG_SZ", "4.2.7")},
         {"NOTE=" + std::string(1100, 'x')},
         -1,
         EntryKept("4.2.7")},
        // A password goes only into the run-once value of the restart.
        {"password_with_restart", Win7x64, {}, {"RESTART=now", "PWORD=s3cret", "OMIT=DOCS"}, 0, SecretOnlyInRunOnce},
        // Folders the steps cannot use: relative ones, and one that holds the user's own files.
        {"target_relative", Win7x64, {}, {"TARGET=Tools"}, -1, nullptr, "refused 93 -"},
        {"target_drive_relative", Win7x64, {}, {"TARGET=C:T4"}, -1},
        {"target_last_equals", Win7x64, {}, {"TARGET=C:\\a=b"}, -1},
        {"target_holds_user_files",
         Win7x64,
         {File("C:\\Tools\\x64\\mine.dll", "mine\r\n"), File("C:\\Tools\\x86\\mine.dll", "mine\r\n"),
          File("C:\\Tools\\reg\\mine.reg", "mine\r\n"), File("C:\\Tools\\sres\\mine.sres", "mine\r\n"),
          File("C:\\Tools\\Auto\\mine.txt", "mine\r\n"), File("C:\\Tools\\notes.hiv", "mine\r\n")},
         {"TARGET=C:\\Tools"},
         -1,
         NothingOfTheUsersGoes},
        {"target_with_percent", Win7x64, {}, {"TARGET=C:\\A%TEMP%B"}, 0, FolderNameUnexpanded},
        // What an Install killed while it unpacked MOUNT left: the extractor and the staging folder.
        {"after_killed_install",
         Win7x64,
         {File("C:\\Tools\\BALE.exe", "extractor\r\n"), File("C:\\Tools\\EULA.rtf", "licence\r\n"),
          File("C:\\Tools\\MOUNT\\MOUNT.bale", "partial\r\n"),
          File("C:\\Tools\\MOUNT\\reg\\right-click_en.reg", "partial\r\n"),
          File("C:\\Tools\\MOUNT\\x64\\kymount.sys", "partial\r\n")},
         {"TARGET=C:\\Tools"},
         0,
         StagingFolderGone},
        // A staging folder in which nothing can be written: MOUNT's archive does not unpack, its step
        // stops there (none of its scripts or registrations run), and the outcome says so.
        {"unpack_fails",
         Win7x64,
         {File("C:\\Tools\\BALE.exe", "extractor\r\n"), DeniedFolder("C:\\Tools\\MOUNT")},
         {"TARGET=C:\\Tools"},
         0,
         [](const Outcome& o) {
             EXPECT_EQ(o.run.err.find("kymount.reg"), std::string::npos) << "the MOUNT step went on";
             EXPECT_EQ(o.run.err.find("kyimgmnt.dll"), std::string::npos) << "the MOUNT step went on";
             EXPECT_TRUE(o.after.files.count("C:\\Tools\\Hollowmere.exe")) << "the later components go on";
         },
         "step-failed 36 MOUNT"},
        // A second Install beside the image-management product, before Vista: its shortcut is made anew.
        {"second_install_beside_stavecourt_xp",
         {"5.1", "x86", "en-US"},
         {Value(Uninstall32 + "{9E2C4A61-0D7B-4E35-8F14-C6B3D29A7E50}", "DisplayName", "REG_SZ", "Stavecourt"),
          File("C:\\Program Files\\Ombrevaltine\\Stavecourt\\Stavecourt.exe", "stand-in\r\n"), Installed({})},
         {},
         0,
         OneShortcutSection},
        // The agent's step runs DeleteIDX.exe, which comes with DEFAULT.
        {"payload_program_missing", Win7x64, {}, {"OMIT=DEFAULT"}, 0},
    };
    return table;
}

std::string Describe(const InstallCase& c, const RunResult& run, const MachineState& before, const MachineState& after,
                     const WinhostMachine& machine)
{
    std::ostringstream out;
    out << "# " << c.name << ": Windows " << c.machine.Describe() << "\n";
    for (const auto& step : c.before) out << "# before: " << step.text << "\n";
    out << "# run: Setup.exe Install";
    for (const auto& a : c.args)
        out << " " << (a.size() > 80 ? a.substr(0, 40) + "...(" + std::to_string(a.size()) + " characters)" : a);
    out << "\n== result ==\n" << run.out;
    // Each report stands between empty lines; here it is one line.
    out << "== standard error ==\n";
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);)
        if (line != "\r" && !line.empty()) out << line << "\n";
    out << DescribeChanges(before, after, machine);
    std::string text = out.str();
    for (size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
    // A restart command names the running program by its path on this host.
    const std::string bin = RequiredEnv("ENGINE_BIN");
    for (size_t at; (at = text.find(bin)) != std::string::npos;) text.replace(at, bin.size(), "<ENGINE_BIN>");
    return text;
}

void PrintTo(const InstallCase& c, std::ostream* out)
{
    *out << c.name;
}

class Install : public testing::TestWithParam<InstallCase> {};

TEST_P(Install, FromAFreshMachine)
{
    const InstallCase& c = GetParam();
    WinhostMachine machine(c.machine);
    for (const auto& step : c.before) {
        step.make(machine);
        if (HasFatalFailure()) return;
    }
    const MachineState prepared = ReadState(machine.Root());

    std::vector<std::string> args = {c.outcome ? "outcome" : "run", "Setup.exe", "Install"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = machine.Run("engine-probe", args);
    if (c.outcome) {
        const size_t lineEnd = run.out.find("\r\n");
        ASSERT_NE(lineEnd, std::string::npos);
        EXPECT_EQ(run.out.substr(lineEnd + 2), std::string(c.outcome) + "\r\n");
        run.out.erase(lineEnd + 2);
    }
    EXPECT_EQ(run.out, std::to_string(c.result) + "\r\n");

    const MachineState after = ReadState(machine.Root());
    EXPECT_TRUE(MatchesExpectation("install/" + std::string(c.name), Describe(c, run, prepared, after, machine)));
    if (c.check) c.check({prepared, after, machine, run});
}

INSTANTIATE_TEST_SUITE_P(Engine, Install, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

}  // namespace
