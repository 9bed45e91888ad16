#include "wine_state.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The probe prints a REG_MULTI_SZ's strings joined by '|'; winhost reg export joins them by "\0".
std::string AsExported(const std::string& valueLine)
{
    const std::string multi = "    REG_MULTI_SZ    ";
    const size_t at = valueLine.find(multi);
    if (at == std::string::npos) return valueLine;
    std::string data = valueLine.substr(at + multi.size());
    std::string joined;
    for (char c : data) joined += c == '|' ? std::string("\\0") : std::string(1, c);
    return valueLine.substr(0, at + multi.size()) + joined;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = char(std::toupper((unsigned char)c));
    return text;
}

// The keys of HKLM that are links to others, from the prefix's system.reg ("[Key] time", then
// "#link"), in upper case. Wine shares keys between the views as Windows 7 does (AppID, TypeLib,
// SystemCertificates, ...) by such links, and SOFTWARE\Wow6432Node\Classes is one to
// SOFTWARE\Classes\Wow6432Node: a link is no key of its own, and the dump, which follows it, would show
// the key it names twice.
std::vector<std::string> Links(const WineMachine& machine)
{
    std::vector<std::string> links;
    std::ifstream in(machine.Prefix() + "/system.reg");
    std::string key;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[", 0) == 0) {
            key = line.substr(1, line.find(']') - 1);
            for (size_t at; (at = key.find("\\\\")) != std::string::npos;) key.erase(at, 1);
        } else if (line == "#link" && !key.empty()) {
            links.push_back(Upper("HKEY_LOCAL_MACHINE\\" + key));
        }
    }
    return links;
}

bool Linked(const std::vector<std::string>& links, const std::string& key)
{
    const std::string upper = Upper(key);
    for (const std::string& link : links)
        if (upper == link || upper.rfind(link + "\\", 0) == 0) return true;
    return false;
}

void ReadRegistry(WineMachine& machine, const std::string& probe, MachineState& state)
{
    const std::vector<std::string> links = Links(machine);
    for (const char* root : {"SOFTWARE", "SYSTEM"}) {
        std::istringstream dump(machine.Run64(probe, {"regdump", "64", "HKLM", root}).out);
        std::string key;
        bool linked = false;
        for (std::string line; std::getline(dump, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (line[0] != ' ') {
                key = line;
                linked = Linked(links, key);
                if (linked) continue;
                state.keys.push_back(key);
                state.values[key];
            } else if (!linked) {
                state.values[key].push_back(AsExported(line));
            }
        }
    }
}

void ReadFiles(const WineMachine& machine, const std::set<std::string>& skipped, MachineState& state)
{
    const fs::path drive = machine.HostPath("C:\\");
    for (auto it = fs::recursive_directory_iterator(drive); it != fs::recursive_directory_iterator(); ++it) {
        // By name, not fs::relative, which would follow the links to the host's folders under users\.
        std::string windows = "C:\\" + it->path().string().substr(drive.string().size());
        std::replace(windows.begin(), windows.end(), '/', '\\');
        if (skipped.count(windows)) continue;
        const FileInfo info = ReadFileInfo(*it);
        if (info.folder) windows += "\\";
        state.files[windows] = info;
    }
}

}  // namespace

MachineState ReadWineState(WineMachine& Machine, const std::string& Probe64, const std::set<std::string>& Skipped)
{
    MachineState state;
    ReadRegistry(Machine, Probe64, state);
    ReadFiles(Machine, Skipped, state);
    return state;
}
