// The same Install on a simulated Windows 7 x64 machine (the Linux build) and under wine64 (the 64-bit
// Windows build with the Windows builds of the payload stand-ins): the registry values and the files
// that the product leaves must be the same. Every difference between the two is named here with its
// reason; any other difference fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include "wine_machine.h"
#include "winhost_machine.h"

namespace fs = std::filesystem;

namespace {

// Differences that follow from what the two machines are, not from the engine.
struct KnownDifference {
    const char* only;  // "simulated" or "wine": the side that has the line
    std::regex line;
    const char* reason;
};

const std::vector<KnownDifference>& KnownDifferences()
{
    static const std::vector<KnownDifference> known = {};
    return known;
}

// Keys the product writes, each in the view where it belongs: "own" is the view of the engine and
// its stand-ins (the 32-bit view for the shipping 32-bit program on x64; the 64-bit view for the
// 64-bit test build under wine), "64" the 64-bit view.
struct ProductKey {
    const char* view;
    const char* root;
    const char* key;
};

const ProductKey ProductKeys[] = {
    {"own", "HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen"},
    {"64", "HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4B1E9D27-53A6-4F88-9C2D-7A0E61F3B5C4}"},
    {"own", "HKLM", "SOFTWARE\\Glaverin"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\MarlowenSvc"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\TIDEWRIT"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\Lumenfall"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\qrvvsm"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\kymount"},
    {"own", "HKCR", ".mwf"},
    {"own", "HKCR", ".mwi"},
    {"own", "HKCR", "mwf.kymntwiz"},
    {"own", "HKCR", "mwi.kymntwiz"},
    {"own", "HKCR", "MarlowenSvc.Agent"},
    {"own", "HKCR", "MarlowenSvc.Agent.1"},
    {"own", "HKCR", "AppID\\MarlowenSvc.EXE"},
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string FirstLine(const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? "" : lines[0];
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) return;
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The files below a folder of the machine, as "<Name>\relative\path" lines.
void ListFiles(const Machine& machine, const std::string& folder, const std::string& name, std::set<std::string>& out)
{
    const fs::path host = machine.HostPath(folder);
    if (!fs::exists(host)) return;
    for (const auto& entry : fs::recursive_directory_iterator(host)) {
        std::string relative = fs::relative(entry.path(), host).string();
        std::replace(relative.begin(), relative.end(), '/', '\\');
        out.insert("file " + name + "\\" + relative + (entry.is_directory() ? "\\" : ""));
    }
}

// What the product left on the machine after Install, with the machine's own folders named.
std::set<std::string> InstallAndDescribe(Machine& machine, const std::string& ownView)
{
    const RunResult run = machine.Run("engine-probe", {"run", "Setup.exe", "Install"});
    EXPECT_EQ(run.out, "0\r\n") << run.err;

    std::string registry;
    for (const ProductKey& key : ProductKeys) {
        const std::string view = std::string(key.view) == "own" ? ownView : key.view;
        registry += machine.Run("engine-probe", {"regdump", view, key.root, key.key}).out;
    }
    const std::string uninstall =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen";
    std::string target;
    for (const std::string& line : Lines(registry)) {
        const std::string prefix = "    InstallLocation    REG_SZ    ";
        if (line.rfind(prefix, 0) == 0 && target.empty()) target = line.substr(prefix.size());
    }
    EXPECT_FALSE(target.empty()) << "no InstallLocation in the uninstall entry";
    const std::string startMenu = FirstLine(machine.Run("engine-probe", {"folder", "23"}).out) + "\\Ombrevaltine";
    const std::string windows = FirstLine(machine.Run("engine-probe", {"getenv", "windir"}).out);

    std::set<std::string> described;
    for (std::string line : Lines(registry)) {
        ReplaceAll(line, target, "<TargetDir>");
        described.insert("reg " + line);
    }
    ListFiles(machine, target, "<TargetDir>", described);
    ListFiles(machine, startMenu, "<StartMenu>", described);
    for (const char* driver : {"kymount.sys", "qrvvsm.sys"})
        if (fs::exists(machine.HostPath(windows + "\\System32\\drivers\\" + driver)))
            described.insert(std::string("file <Drivers>\\") + driver);
    ListFiles(machine, windows + "\\winsxs\\Manifests", "<Manifests>", described);
    return described;
}

TEST(InstallUnderWine, SameRegistryValuesAndFilesAsTheSimulatedMachine)
{
    WinhostMachine simulated(MachineSettings{"6.1", "x64", "en-US"});
    WineMachine wine(RequiredEnv("ENGINE_WIN_BIN"));
    const std::set<std::string> onSimulated = InstallAndDescribe(simulated, "32");
    const std::set<std::string> onWine = InstallAndDescribe(wine, "64");

    std::vector<std::string> unexplained;
    auto compare = [&](const std::set<std::string>& mine, const std::set<std::string>& other, const std::string& side) {
        for (const std::string& line : mine) {
            if (other.count(line)) continue;
            const KnownDifference* why = nullptr;
            for (const auto& known : KnownDifferences())
                if (side == known.only && std::regex_search(line, known.line)) why = &known;
            if (why)
                std::cout << "only on the " << side << " machine: " << line << "\n    because " << why->reason << "\n";
            else
                unexplained.push_back("only on the " + side + " machine: " + line);
        }
    };
    compare(onSimulated, onWine, "simulated");
    compare(onWine, onSimulated, "wine");
    std::string all;
    for (const std::string& line : unexplained) all += line + "\n";
    EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " differences without a reason:\n" << all;
}

}  // namespace
