// Reading a simulated machine's state and describing how it changed.
#include "machine_state.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = char(std::toupper((unsigned char)c));
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReadRegistry(const std::string& tool, const std::string& root, MachineState& state)
{
    const RunResult exported = RunHost({tool, "reg", root, "export"});
    std::string key;
    for (const std::string& line : Lines(exported.out)) {
        if (line.empty()) continue;
        if (line[0] != ' ') {
            key = line;
            state.keys.push_back(key);
            state.values[key];
        } else {
            state.values[key].push_back(line);
        }
    }
}

void ReadFiles(const std::string& root, MachineState& state)
{
    const fs::path drives = fs::path(root) / "drives";
    for (const auto& drive : fs::directory_iterator(drives)) {
        const std::string letter = Upper(drive.path().filename().string()) + ":";
        for (auto it = fs::recursive_directory_iterator(drive.path()); it != fs::recursive_directory_iterator(); ++it) {
            std::string windows = letter + "\\" + fs::relative(it->path(), drive.path()).string();
            std::replace(windows.begin(), windows.end(), '/', '\\');
            const FileInfo info = ReadFileInfo(*it);
            if (info.folder) windows += "\\";
            state.files[windows] = info;
        }
    }
}

void ReadJournal(const std::string& tool, const std::string& root, MachineState& state)
{
    for (const std::string& line : Lines(RunHost({tool, "journal", root}).out)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) state.journal.push_back(line.substr(tab + 1));
    }
    std::error_code error;
    for (const auto& service : fs::directory_iterator(fs::path(root) / "run" / "services", error))
        state.services.push_back(service.path().filename().string());
    std::sort(state.services.begin(), state.services.end());
}

// Files whose whole text belongs in a description: the installation log and Internet shortcuts.
bool ShowsText(const std::string& path)
{
    const std::string upper = Upper(path);
    auto endsWith = [&](const std::string& end) {
        return upper.size() >= end.size() && upper.compare(upper.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith(".URL") || endsWith("\\INSTALLLOG.TXT");
}

void DescribeText(std::ostringstream& out, const Machine& machine, const std::string& path)
{
    std::string text = ReadFile(machine.HostPath(path));
    if (Upper(path).find("INSTALLLOG.TXT") != std::string::npos) text = NormalizeLog(text);
    for (const std::string& line : Lines(text)) out << "    | " << line << "\n";
}

}  // namespace

bool TreeOrder::operator()(const std::string& a, const std::string& b) const
{
    auto key = [](const std::string& path) {
        std::string k = Upper(path);
        std::replace(k.begin(), k.end(), '\\', '\x01');
        return k;
    };
    return key(a) < key(b);
}

FileInfo ReadFileInfo(const fs::directory_entry& Entry)
{
    FileInfo info;
    const auto status = Entry.symlink_status();
    info.folder = fs::is_directory(status);
    if (fs::is_regular_file(status)) {
        info.size = Entry.file_size();
        info.changed = Entry.last_write_time().time_since_epoch().count();
    }
    return info;
}

MachineState ReadState(const std::string& Root)
{
    const std::string tool = RequiredEnv("WINHOST");
    MachineState state;
    ReadRegistry(tool, Root, state);
    ReadFiles(Root, state);
    ReadJournal(tool, Root, state);
    return state;
}

std::vector<std::string> RegistryTree(const MachineState& State, const std::string& Key)
{
    std::vector<std::string> lines;
    const std::string upper = Upper(Key);
    for (const std::string& key : State.keys) {
        const std::string k = Upper(key);
        if (k != upper && k.rfind(upper + "\\", 0) != 0) continue;
        lines.push_back(key);
        for (const std::string& value : State.values.at(key)) lines.push_back(value);
    }
    return lines;
}

std::vector<std::string> ComparableTree(const MachineState& State, const std::string& Key)
{
    std::vector<std::string> tree = RegistryTree(State, Key);
    auto values = tree.begin();
    for (auto line = tree.begin(); line != tree.end(); ++line) {
        if (line->rfind(Key, 0) != 0) continue;
        *line = "<key>" + line->substr(Key.size());
        std::sort(values, line);
        values = line + 1;
    }
    std::sort(values, tree.end());
    return tree;
}

std::string DescribeChanges(const MachineState& Before, const MachineState& After, const Machine& Machine)
{
    std::ostringstream out;
    out << "== registry ==\n";
    for (const std::string& key : After.keys) {
        const auto before = Before.values.find(key);
        const std::vector<std::string>& now = After.values.at(key);
        if (before == Before.values.end()) {
            out << "+ " << key << "\n";
            for (const std::string& value : now) out << value << "\n";
            continue;
        }
        if (before->second == now) continue;
        out << "~ " << key << "\n";
        const std::set<std::string> was(before->second.begin(), before->second.end());
        const std::set<std::string> is(now.begin(), now.end());
        for (const std::string& value : before->second)
            if (!is.count(value)) out << "-" << value << "\n";
        for (const std::string& value : now)
            if (!was.count(value)) out << "+" << value << "\n";
    }
    for (const std::string& key : Before.keys)
        if (!After.values.count(key)) out << "- " << key << "\n";

    out << "== files ==\n";
    for (const auto& [path, info] : After.files) {
        const auto before = Before.files.find(path);
        const bool added = before == Before.files.end();
        if (!added && before->second.folder == info.folder && before->second.size == info.size &&
            before->second.changed == info.changed)
            continue;
        out << (added ? "+ " : "~ ") << path << "\n";
        if (!info.folder && ShowsText(path)) DescribeText(out, Machine, path);
    }
    for (const auto& [path, info] : Before.files)
        if (!After.files.count(path)) out << "- " << path << "\n";

    out << "== journal ==\n";
    for (size_t i = Before.journal.size(); i < After.journal.size(); ++i) out << After.journal[i] << "\n";
    out << "== services running ==\n";
    for (const std::string& service : After.services) out << service << "\n";
    return out.str();
}

std::string NormalizeLog(const std::string& Log)
{
    static const std::regex extractor(R"(^cmd\.exe /q /c \.\.\\bale\.exe x \S+$)");
    static const std::regex processId(R"(PID \d+)");
    const std::vector<std::string> lines = Lines(Log);
    std::ostringstream out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out << std::regex_replace(lines[i], processId, "PID <n>") << "\n";
        if (!std::regex_match(lines[i], extractor)) continue;
        // The extractor's report ends with the compressed size; a failed run keeps its whole output.
        size_t end = i + 1;
        while (end < lines.size() && lines[end].rfind("Compressed: ", 0) != 0) ++end;
        if (end == lines.size()) continue;
        out << "<extractor output>\n";
        i = end;
    }
    return out.str();
}
