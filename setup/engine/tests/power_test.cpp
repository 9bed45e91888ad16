// The power action at the end of a run (POWER=) and the restart that repeats a run (RESTART=now), each
// case on a fresh simulated machine: which shutdown requests the machine received (its journal), with
// their flags and in their order, what the engine reported about them and its result.
#include <gtest/gtest.h>

#include <sstream>

#include "winhost_machine.h"

namespace {

// The requests the machine received: the details of its "shutdown" events, in order.
std::vector<std::string> ShutdownRequests(const WinhostMachine& machine)
{
    std::vector<std::string> requests;
    std::istringstream journal(machine.Tool({"journal"}).out);
    for (std::string line; std::getline(journal, line);) {
        const std::string event = "\tshutdown\t";
        const size_t at = line.find(event);
        if (at != std::string::npos) requests.push_back(line.substr(at + event.size()));
    }
    return requests;
}

// The engine's reports about privileges and shutdown requests (and the run-once value), one a line;
// the run's other reports are left out.
std::vector<std::string> PowerReports(const std::string& err)
{
    static const char* const sites[] = {"(35)", "(36)", "(44)", "(45)", "(67)",
                                        "(68)", "(70)", "(74)", "(75)", "(167)"};
    std::vector<std::string> reports;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char* site : sites)
            if (line.rfind(site, 0) == 0) reports.push_back(line);
    }
    return reports;
}

const std::string Restart = "restart=yes force=no timeout=0";
const std::string StayOff = "restart=no force=no timeout=0";
const std::string NotAssigned =
    "(75)0 == GetLastError():  Not all privileges or groups referenced are assigned to the caller.";

// An Install that installs nothing reaches the end of a run quickly.
std::vector<std::string> InstallNothing(std::vector<std::string> more)
{
    std::vector<std::string> args = {"Install",       "OMIT=DOCS",       "OMIT=DEFAULT",  "OMIT=CONSOLE",
                                     "OMIT=SNAPSHOT", "OMIT=AGENT",      "OMIT=MOUNT",    "OMIT=LUMENFALL",
                                     "OMIT=PELLUCID", "OMIT=HOLLOWMERE", "OMIT=TIDEWRIT", "OMIT=UNINSTALLER"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct PowerCase {
    const char* name;
    bool privilege;
    std::vector<std::string> args;  // after the program name
    int result;                     // the run's exit code as the host sees it (-1 is 255)
    std::vector<std::string> reports;
    std::vector<std::string> requests;
};

const std::vector<PowerCase>& Cases()
{
    static const std::vector<PowerCase> table = {
        {"reboot_capitalised", true, InstallNothing({"POWER=Reboot"}), 0, {}, {Restart}},
        {"reboot_upper_case", true, InstallNothing({"POWER=REBOOT"}), 0, {}, {Restart}},
        {"restart_is_not_a_power_action", true, InstallNothing({"POWER=restart"}), 0, {}, {}},
        {"shutdown", true, InstallNothing({"POWER=shutdown"}), 0, {}, {StayOff}},
        // Both requests, the restart first whatever the order of the options.
        {"shutdown_and_reboot", true, InstallNothing({"POWER=shutdown", "POWER=reboot"}), 0, {}, {Restart, StayOff}},
        {"help_returns_first", true, {"Help", "POWER=reboot"}, 0, {}, {}},
        // A run that ends early never gets there.
        {"not_installed", true, {"Uninstall", "POWER=reboot"}, 255, {}, {}},
        {"reboot_without_the_privilege",
         false,
         InstallNothing({"POWER=reboot"}),
         0,
         {NotAssigned, "(35)0 == (Enable_SE_SHUTDOWN_NAME()):  -1"},
         {}},
        {"restart_now_without_the_privilege",
         false,
         InstallNothing({"RESTART=now"}),
         0,
         {NotAssigned, "(44)0 == (Enable_SE_SHUTDOWN_NAME()):  -1"},
         {}},
    };
    return table;
}

void PrintTo(const PowerCase& c, std::ostream* out)
{
    *out << c.name;
}

class Power : public testing::TestWithParam<PowerCase> {};

TEST_P(Power, RequestsAndReports)
{
    const PowerCase& c = GetParam();
    WinhostMachine machine(MachineSettings{"6.1", "x64", "en-US", c.privilege});
    const RunResult run = machine.Run("setup-engine", c.args);
    EXPECT_EQ(run.exitCode, c.result) << run.err;
    EXPECT_EQ(PowerReports(run.err), c.reports);
    EXPECT_EQ(ShutdownRequests(machine), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Engine, Power, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

std::string RunOnceValue(const WinhostMachine& machine)
{
    const RunResult query =
        machine.Tool({"reg", "query", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "--32"});
    const std::string name = "    MarlowenSetup    REG_SZ    ";
    const size_t at = query.out.find(name);
    if (at == std::string::npos) return "";
    const size_t end = query.out.find('\n', at);
    return query.out.substr(at + name.size(), end - at - name.size());
}

std::string InstallString(const WinhostMachine& machine)
{
    const RunResult query = machine.Tool(
        {"reg", "query", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen", "--32"});
    const std::string name = "    InstallString    REG_SZ    ";
    const size_t at = query.out.find(name);
    if (at == std::string::npos) return "";
    return query.out.substr(at + name.size(), query.out.find('\n', at) - at - name.size());
}

// RESTART=now stores the run without RESTART= for the next start, restarts at once (forced), and goes
// on; the restart runs it again.
TEST(RestartNow, StoresTheRunRestartsAndRunsItAgain)
{
    WinhostMachine machine(MachineSettings{"6.1", "x64", "en-US"});
    // The program runs from the machine's own drive, where the next start finds it.
    const std::string setup = machine.HostPath("C:\\Setup\\Setup.exe");
    ASSERT_EQ(RunHost({"mkdir", "-p", machine.HostPath("C:\\Setup")}).exitCode, 0);
    ASSERT_EQ(RunHost({"cp", RequiredEnv("ENGINE_BIN") + "/setup-engine.exe", setup}).exitCode, 0);

    const RunResult first = machine.Tool({"run", "--", "C:\\Setup\\Setup.exe", "Install", "RESTART=now", "OMIT=DOCS"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::string command = "\"C:\\Setup\\Setup.exe\" Install OMIT=DOCS ";
    EXPECT_EQ(RunOnceValue(machine), command);
    EXPECT_EQ(ShutdownRequests(machine), std::vector<std::string>({"restart=yes force=yes timeout=0"}));
    // The install line follows the restart command in the same buffer.
    const std::string target = "C:\\Program Files (x86)\\Ombrevaltine\\Marlowen";
    EXPECT_EQ(InstallString(machine),
              command + "'C:\\Setup\\Setup.exe' 'Install' 'RESTART=now' 'OMIT=DOCS' 'LANG=en' 'TARGET=" + target +
                  "' ");

    const RunResult restart = machine.Tool({"restart"});
    EXPECT_NE(restart.out.find("runonce MarlowenSetup: " + command + ": exit code 0"), std::string::npos)
        << restart.out;
    EXPECT_EQ(RunOnceValue(machine), "");
    EXPECT_EQ(ShutdownRequests(machine).size(), 1u) << "the repeated run restarts nothing";
    EXPECT_EQ(InstallString(machine),
              "'C:\\Setup\\Setup.exe' 'Install' 'OMIT=DOCS' 'LANG=en' 'TARGET=" + target + "' ");
}

// An element with blanks is quoted in the restart command, so that the next start reads it whole.
TEST(RestartNow, QuotesElementsWithBlanks)
{
    WinhostMachine machine(MachineSettings{"6.1", "x64", "en-US"});
    const RunResult run = machine.Run("setup-engine", InstallNothing({"RESTART=NOW", "TARGET=C:\\My Tools"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string value = RunOnceValue(machine);
    EXPECT_NE(value.find(" OMIT=UNINSTALLER \"TARGET=C:\\My Tools\" "), std::string::npos) << value;
}

}  // namespace
