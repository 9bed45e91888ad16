// A modification killed at random points: the wizard's two runs (Uninstall MODIFY=TRUE, then Install
// with the stored arguments) are ended by SIGKILL, the whole process group at once as a power cut ends
// them, at a random time within the pair's duration, and then run again to their end. After the kill
// the agent's jobs are in its service key or in the backup key, never in neither; after the runs that
// follow, the service key is again what it was before (values and subkeys), the backup key is gone
// and the agent runs.
//
// ENGINE_KILL_RUNS sets the number of kills (4), ENGINE_KILL_SEED the random seed (printed, so that a
// failure can be repeated).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "background.h"
#include "machine_state.h"
#include "winhost_machine.h"

namespace {

const std::string TargetDir = "C:\\Program Files (x86)\\Ombrevaltine\\Marlowen";
const std::string ServiceKey = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc";
const std::string BackupKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Glaverin\\MarlowenSvc";

// The product with the agent; the slow tools are left out, since the jobs' way does not pass them.
const std::vector<std::string> Features = {"OMIT=Console",    "OMIT=Mount",    "OMIT=Lumenfall", "OMIT=Pellucid",
                                           "OMIT=Hollowmere", "OMIT=Tidewrit", "OMIT=DOCS"};

// The wizard's Modify as one shell command: both runs of the installed uninstaller, one after the other.
std::vector<std::string> ModifyCommand(const WinhostMachine& machine)
{
    const std::string run =
        "'" + RequiredEnv("WINHOST") + "' run '" + machine.Root() + "' -- '" + TargetDir + "\\Uninstall.exe' ";
    std::string install = run + "Install LANG=en 'TARGET=" + TargetDir + "'";
    for (const auto& f : Features) install += " " + f;
    return {"sh", "-c", run + "Uninstall MODIFY=TRUE 2>/dev/null; " + install + " OMIT=UNINSTALLER 2>/dev/null"};
}

// The jobs of a tree: its subkeys with their values, and the agent's own job count.
std::vector<std::string> Jobs(const std::vector<std::string>& tree)
{
    std::vector<std::string> jobs;
    bool inJobs = false;
    for (const auto& line : tree) {
        if (line.rfind("<key>", 0) == 0) inJobs = line.rfind("<key>\\Jobs", 0) == 0;
        if (inJobs || line == "    JobCount    REG_DWORD    0x2") jobs.push_back(line);
    }
    return jobs;
}

std::vector<std::string> JobsIn(const MachineState& state, const std::string& key)
{
    return Jobs(ComparableTree(state, key));
}

TEST(ModifyKilled, JobsAreNeverLost)
{
    const unsigned runs = getenv("ENGINE_KILL_RUNS") ? unsigned(atoi(getenv("ENGINE_KILL_RUNS"))) : 4;
    const unsigned seed =
        getenv("ENGINE_KILL_SEED") ? unsigned(atoi(getenv("ENGINE_KILL_SEED"))) : std::random_device{}();
    std::cout << "ENGINE_KILL_SEED=" << seed << "\n";
    std::mt19937 random(seed);

    // The installed product with jobs, as every run finds it.
    WinhostMachine installed(MachineSettings{"6.1", "x64", "en-US"});
    ASSERT_EQ(RunHost({"mkdir", "-p", installed.HostPath("C:\\Setup")}).exitCode, 0);
    ASSERT_EQ(
        RunHost({"cp", RequiredEnv("ENGINE_BIN") + "/setup-engine.exe", installed.HostPath("C:\\Setup\\Setup.exe")})
            .exitCode,
        0);
    std::vector<std::string> install = {"run", "--", "C:\\Setup\\Setup.exe", "Install"};
    install.insert(install.end(), Features.begin(), Features.end());
    ASSERT_EQ(installed.Tool(install).exitCode, 0);
    const std::string services = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc";
    ASSERT_EQ(installed.Tool({"reg", "set", services, "JobCount", "REG_DWORD", "2"}).exitCode, 0);
    ASSERT_EQ(
        installed.Tool({"reg", "set", services + "\\Jobs\\Nightly", "Schedule", "REG_SZ", "daily 01:00"}).exitCode, 0);
    ASSERT_EQ(
        installed.Tool({"reg", "set", services + "\\Jobs\\Weekly", "Schedule", "REG_SZ", "sunday 03:00"}).exitCode, 0);
    ASSERT_EQ(RunHost({"cp", RequiredEnv("ENGINE_BIN") + "/setup-engine-installed.exe",
                       installed.HostPath(TargetDir + "\\Uninstall.exe")})
                  .exitCode,
              0);
    const MachineState original = ReadState(installed.Root());
    const std::vector<std::string> service = ComparableTree(original, ServiceKey);
    ASSERT_EQ(Jobs(service).size(), 6u);

    // How long the whole modification takes, from a copy run to its end.
    WinhostMachine machine;
    machine.CopyFrom(installed);
    const auto start = std::chrono::steady_clock::now();
    {
        Background whole(ModifyCommand(machine));
        EXPECT_EQ(whole.Finish(), 0);
    }
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "a whole modification takes " << duration.count() << " ms\n";
    std::uniform_int_distribution<long> pick(1, duration.count());

    for (unsigned i = 0; i < runs; ++i) {
        machine.CopyFrom(installed);
        const long at = pick(random);
        {
            Background modify(ModifyCommand(machine));
            std::this_thread::sleep_for(std::chrono::milliseconds(at));
            modify.Kill();
        }
        const MachineState killed = ReadState(machine.Root());
        const bool inService = JobsIn(killed, ServiceKey) == Jobs(service);
        const bool inBackup = JobsIn(killed, BackupKey) == Jobs(service);
        std::cout << "killed after " << at << " ms: the jobs are in " << (inService ? "the service key" : "")
                  << (inService && inBackup ? " and in " : "") << (inBackup ? "the backup key" : "") << "\n";
        EXPECT_TRUE(inService || inBackup) << "killed after " << at << " ms: the jobs are lost";

        {
            Background again(ModifyCommand(machine));
            again.Finish();
        }
        const MachineState end = ReadState(machine.Root());
        EXPECT_EQ(ComparableTree(end, ServiceKey), service) << "killed after " << at << " ms, then run again";
        EXPECT_TRUE(RegistryTree(end, BackupKey).empty()) << "killed after " << at << " ms, then run again";
        EXPECT_NE(std::find(end.services.begin(), end.services.end(), "MARLOWENSVC"), end.services.end())
            << "killed after " << at << " ms, then run again: the agent does not run";
    }
}

}  // namespace
