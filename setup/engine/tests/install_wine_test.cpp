// The same Install on a simulated Windows 7 x64 machine (the Linux build) and under wine64 (the 64-bit
// Windows build with the Windows builds of the payload stand-ins): the registry values and the files
// that the product leaves must be the same. Every difference between the two is named here with its
// reason; any other difference fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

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

// The two machines' descriptions agree but for the known differences, which are printed with their reasons.
testing::AssertionResult SameButKnownDifferences(const std::set<std::string>& onSimulated,
                                                 const std::set<std::string>& onWine,
                                                 const std::vector<KnownDifference>& knownDifferences)
{
    std::vector<std::string> unexplained;
    auto compare = [&](const std::set<std::string>& mine, const std::set<std::string>& other, const std::string& side) {
        for (const std::string& line : mine) {
            if (other.count(line)) continue;
            const KnownDifference* why = nullptr;
            for (const auto& known : knownDifferences)
                if (side == known.only && std::regex_search(line, known.line)) why = &known;
            if (why)
                std::cout << "only on the " << side << " machine: " << line << "\n    because " << why->reason << "\n";
            else
                unexplained.push_back("only on the " + side + " machine: " + line);
        }
    };
    compare(onSimulated, onWine, "simulated");
    compare(onWine, onSimulated, "wine");
    if (unexplained.empty()) return testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : unexplained) all += line + "\n";
    return testing::AssertionFailure() << unexplained.size() << " differences without a reason:\n" << all;
}

const std::vector<KnownDifference>& KnownDifferences()
{
    static const char* const serviceManager =
        "under wine the stand-ins create their services and the driver's through Wine's service manager, "
        "which stores ImagePath as REG_SZ; Windows' service manager stores REG_EXPAND_SZ, as the stand-ins "
        "write it themselves on the simulated machine";
    static const char* const typeLibraryFlags =
        "Wine's RegisterTypeLib adds its own flag for a library that has a file on disk (LIBFLAG_FHASDISKIMAGE, "
        "8) to FLAGS; Windows writes the flags the library declares, 0 for Corvale's, as the simulated machine "
        "does";
    static const std::vector<KnownDifference> known = {
        {"wine", std::regex(R"(\\Services\\\w+    ImagePath    REG_SZ    )"), serviceManager},
        {"simulated", std::regex(R"(\\Services\\\w+    ImagePath    REG_EXPAND_SZ    )"), serviceManager},
        {"wine", std::regex(R"(\\Services\\\w+    PreshutdownTimeout    REG_DWORD    )"),
         "Wine's service manager adds PreshutdownTimeout to every service that it creates"},
        {"wine", std::regex(R"(\\Services\\qrvvsm    ObjectName    REG_SZ    LocalSystem$)"),
         "Wine's service manager names the account LocalSystem for a kernel driver too; Windows' leaves "
         "ObjectName out for drivers, as the driver installer does on the simulated machine"},
        {"simulated", std::regex(R"(^file <StartMenu>\\Marlowen\.lnk$)"),
         "Wine's cscript lacks WScript.Arguments.Named, which mkshortcut.vbs reads, so under wine the script "
         "stops (reported at site 41) and the console's shortcut is not made"},
        {"wine", std::regex(R"(\\TypeLib\\\{4A9E6F12-[-0-9A-F]+\}\\1\.0\\FLAGS    \(Default\)    REG_SZ    8$)"),
         typeLibraryFlags},
        {"simulated", std::regex(R"(\\TypeLib\\\{4A9E6F12-[-0-9A-F]+\}\\1\.0\\FLAGS    \(Default\)    REG_SZ    0$)"),
         typeLibraryFlags},
    };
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
    {"own", "HKCR", "AppID\\{3F8C2D71-9A4E-4B06-8E5D-C17A2F9B0E43}"},
    {"own", "HKCR", "CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}"},
    {"own", "HKCR", "Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}"},
    {"own", "HKCR", "Interface\\{9D3A61B5-E07C-4F29-8B14-72C5E0A3D986}"},
    {"own", "HKCR", "TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}"},
    // The 64-bit snapshot proxy server.
    {"64", "HKCR", "CORVALE.Proxy"},
    {"64", "HKCR", "AppID\\corvale.EXE"},
    {"64", "HKCR", "AppID\\{5e2c91d4-07a3-4b6f-9d18-c3e6a0f47b25}"},
    {"64", "HKCR", "CLSID\\{7D40C2A9-3E15-4B8C-92F6-1A5E8B03D47F}"},
    {"64", "HKCR", "TypeLib\\{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}"},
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
void ListFiles(Machine& machine, const std::string& folder, const std::string& name, std::set<std::string>& out)
{
    for (const std::string& entry : Lines(machine.Run("engine-probe", {"tree", folder}).out))
        out.insert("file " + name + "\\" + entry);
}

bool FileExists(Machine& machine, const std::string& path)
{
    return FirstLine(machine.Run("engine-probe", {"attributes", path}).out) == "file";
}

// The Windows programs of the comparison in a folder of their own: engine-probe, and beside it (where
// the engine's search for a program looks first) regedit_quiet as regedit.exe.
class WindowsPrograms {
public:
    WindowsPrograms()
    {
        char pattern[] = "/tmp/engine-winbin-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        const fs::path bin = RequiredEnv("ENGINE_WIN_BIN");
        fs::copy_file(bin / "engine-probe.exe", dir / "engine-probe.exe");
        fs::copy_file(bin / "regedit_quiet.exe", dir / "regedit.exe");
    }
    ~WindowsPrograms() { fs::remove_all(dir); }
    std::string Folder() const { return dir.string(); }

private:
    fs::path dir;
};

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

    // Each value with its key, so that a difference names where it lies.
    std::set<std::string> described;
    std::string key;
    for (std::string line : Lines(registry)) {
        ReplaceAll(line, target, "<TargetDir>");
        if (line.rfind("    ", 0) != 0) key = line;
        described.insert("reg " + (line == key ? key : key + line));
    }
    ListFiles(machine, target, "<TargetDir>", described);
    ListFiles(machine, startMenu, "<StartMenu>", described);
    // The drivers as a 64-bit program sees them (the 32-bit engine turns redirection off to place them).
    for (const char* driver : {"kymount.sys", "qrvvsm.sys"})
        if (FileExists(machine, windows + "\\Sysnative\\drivers\\" + driver) ||
            FileExists(machine, windows + "\\System32\\drivers\\" + driver))
            described.insert(std::string("file <Drivers>\\") + driver);
    for (const char* manifest : {"x86_microsoft.vc90.crt_1fc8b3b9a1e18e3b_9.0.30729.6161_none_50934f2ebcb7eb57.manifest",
                                 "x86_microsoft.vc90.mfc_1fc8b3b9a1e18e3b_9.0.30729.6161_none_4bf7e3e2bf9ada4c.manifest"})
        if (FileExists(machine, windows + "\\winsxs\\Manifests\\" + manifest))
            described.insert(std::string("file <Manifests>\\") + manifest);
    return described;
}

TEST(InstallUnderWine, SameRegistryValuesAndFilesAsTheSimulatedMachine)
{
    WinhostMachine simulated(MachineSettings{"6.1", "x64", "en-US"});
    const WindowsPrograms programs;
    WineMachine wine(programs.Folder(), 64);
    const std::set<std::string> onSimulated = InstallAndDescribe(simulated, "32");
    const std::set<std::string> onWine = InstallAndDescribe(wine, "64");

    EXPECT_TRUE(SameButKnownDifferences(onSimulated, onWine, KnownDifferences()));
}

// Keys that an Install may write and an Uninstall must remove again, beyond the product's keys above:
// the driver's event log source before Vista, the writer's helper, the maker's certificate, and what
// waits for the next start.
const ProductKey RegistrationKeys[] = {
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\System\\qrvvsm"},
    {"own", "HKLM", "SYSTEM\\CurrentControlSet\\services\\VSSINS64"},
    {"own", "HKLM", "SOFTWARE\\Microsoft\\SystemCertificates\\TrustedPublisher\\Certificates"},
    {"own", "HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
};

// The product's keys and the registrations as "key" and "key<TAB>value" lines, with the machine's own
// folders named.
std::set<std::string> ProductRegistry(Machine& machine, const std::string& ownView, const std::string& target)
{
    std::string dump;
    auto add = [&](const ProductKey& key) {
        const std::string view = std::string(key.view) == "own" ? ownView : key.view;
        dump += machine.Run("engine-probe", {"regdump", view, key.root, key.key}).out;
    };
    for (const ProductKey& key : ProductKeys) add(key);
    for (const ProductKey& key : RegistrationKeys) add(key);
    // Of the session manager only the renames and deletions that wait for the restart.
    for (const std::string& line :
         Lines(machine.Run("engine-probe", {"regdump", ownView, "HKLM", "SYSTEM\\CurrentControlSet\\Control\\Session Manager"}).out))
        if (line.find("    PendingFileRenameOperations    ") == 0) dump += "PENDING\n" + line + "\n";

    const std::string folders = target.substr(0, target.rfind("\\Ombrevaltine\\"));
    const std::string startMenu = FirstLine(machine.Run("engine-probe", {"folder", "23"}).out);
    std::set<std::string> lines;
    std::string key;
    for (std::string line : Lines(dump)) {
        if (!target.empty()) ReplaceAll(line, target, "<TargetDir>");
        if (!folders.empty()) ReplaceAll(line, folders, "<ProgramFiles>");
        ReplaceAll(line, startMenu, "<Programs>");
        if (line[0] != ' ') {
            key = line;
            lines.insert(key);
        } else {
            lines.insert(key + "\t" + line);
        }
    }
    return lines;
}

// What the product leaves in the registry after Install and then Uninstall from the installed
// uninstaller, against the machine before.
std::set<std::string> InstallUninstallAndDescribe(Machine& machine, const std::string& ownView,
                                                  const std::function<void(const std::string&)>& placeUninstaller)
{
    const std::set<std::string> before = ProductRegistry(machine, ownView, "");
    const RunResult install = machine.Run("engine-probe", {"run", "Setup.exe", "Install"});
    EXPECT_EQ(install.out, "0\r\n") << install.err;
    std::string target;
    const std::string query = machine.Run("engine-probe", {"regdump", ownView, "HKLM",
                                                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen"})
                                  .out;
    for (const std::string& line : Lines(query)) {
        const std::string prefix = "    InstallLocation    REG_SZ    ";
        if (line.rfind(prefix, 0) == 0) target = line.substr(prefix.size());
    }
    EXPECT_FALSE(target.empty()) << "no InstallLocation in the uninstall entry";
    placeUninstaller(target);
    const RunResult uninstall = machine.RunPath(target + "\\Uninstall.exe", {"Uninstall"});
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err;

    std::set<std::string> left;
    for (const std::string& line : ProductRegistry(machine, ownView, target))
        if (!before.count(line)) left.insert(line);
    return left;
}

// Differences that follow from what the two machines are, not from the engine.
const std::vector<KnownDifference>& KnownUninstallDifferences()
{
    static const std::vector<KnownDifference> known = {};
    return known;
}

TEST(UninstallUnderWine, LeavesTheSameRegistryAsTheSimulatedMachine)
{
    WinhostMachine simulated(MachineSettings{"6.1", "x64", "en-US"});
    const WindowsPrograms programs;
    WineMachine wine(programs.Folder(), 64);
    // The installed uninstaller of Windows builds is the engine's console program; the simulated machine's
    // is the Qt wizard, which does not read its command line, so the console program takes its place.
    const std::set<std::string> onSimulated = InstallUninstallAndDescribe(simulated, "32", [&](const std::string& target) {
        fs::copy_file(RequiredEnv("ENGINE_BIN") + "/setup-engine-installed.exe", simulated.HostPath(target + "\\Uninstall.exe"),
                      fs::copy_options::overwrite_existing);
    });
    const std::set<std::string> onWine = InstallUninstallAndDescribe(wine, "64", [](const std::string&) {});

    for (const std::string& line : onSimulated)
        if (onWine.count(line)) std::cout << "left on both machines: " << line << "\n";
    EXPECT_TRUE(SameButKnownDifferences(onSimulated, onWine, KnownUninstallDifferences()));
}

}  // namespace
