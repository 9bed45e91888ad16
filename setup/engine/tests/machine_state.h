#pragma once
// A simulated machine's state as the install and uninstall tables compare it: the registry (every key
// with its values, as `winhost reg export` prints them), the files and folders of its drives, the
// journal of what happened outside them, and the services that run.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "winhost_machine.h"

struct FileInfo {
    bool folder = false;
    unsigned long long size = 0;
    long long changed = 0;  // the last write time, in nanoseconds
};

// Paths in tree order: a folder right before what it holds, names compared ignoring case.
struct TreeOrder {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct MachineState {
    // Keys in the order of the export (a parent before its subkeys), each with its value lines.
    std::vector<std::string> keys;
    std::map<std::string, std::vector<std::string>> values;
    // Windows paths ("C:\Program Files\...") in tree order.
    std::map<std::string, FileInfo, TreeOrder> files;
    // Journal events without their process ids: "event<TAB>details".
    std::vector<std::string> journal;
    std::vector<std::string> services;
};

MachineState ReadState(const std::string& Root);

// What a state holds of one file or folder met in a walk of a drive (not following links).
FileInfo ReadFileInfo(const std::filesystem::directory_entry& Entry);

// The value lines of Key and of every key below it, each line after its key's name.
std::vector<std::string> RegistryTree(const MachineState& State, const std::string& Key);
// The same with Key's own name replaced by "<key>", so that trees under different names compare, and
// each key's values sorted: their order is the order in which they were made, which a copy of the key
// need not keep.
std::vector<std::string> ComparableTree(const MachineState& State, const std::string& Key);

// What changed from Before to After, as text for an expectation file: keys added, removed and changed
// with their values; files and folders added, removed and changed, with the whole text of the logs and
// Internet shortcuts among them; journal events and running services. Machine (a simulated one or a
// wine one) reads the texts.
std::string DescribeChanges(const MachineState& Before, const MachineState& After, const Machine& Machine);

// The log's lines as the expectation files hold them: each extractor run's own output (banner, sizes,
// timings, which change with the tool's version and the archives' bytes) becomes one line.
std::string NormalizeLog(const std::string& Log);
