#include <winhost/paths.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/confinement.h>
#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/system_folders.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "utf16.h"

namespace winhost {
namespace {

using U16 = std::u16string;
using V16 = std::u16string_view;

thread_local bool redirectionDisabled = false;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t UpperLetter(char16_t c) { return c >= u'a' ? static_cast<char16_t>(c - 0x20) : c; }
bool Same(V16 a, V16 b) { return utf16::EqualIgnoreCase(a, b); }

// A path taken apart: a drive with its names, or a POSIX path (drive 0) with its names.
struct Parsed {
  char16_t drive = 0;
  std::vector<U16> names;
  bool trailingSeparator = false;
};

// Adds the names of text to p, resolving "." and "..". Windows names are trimmed as Windows normalizes
// them: the last name loses its trailing dots and blanks (unless a separator follows it), any other
// name a single trailing dot.
void AppendNames(Parsed& p, V16 text, bool windowsNames) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (i == end) break;
    U16 name(text.substr(i, end - i));
    const bool last = end == text.size();
    i = end;
    if (name == u".") continue;
    if (name == u"..") {
      if (!p.names.empty()) p.names.pop_back();
      continue;
    }
    if (windowsNames && last) {
      while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
    } else if (windowsNames && name.size() >= 2 && name.back() == u'.' && name[name.size() - 2] != u'.') {
      name.pop_back();
    }
    if (!name.empty()) p.names.push_back(std::move(name));
  }
}

std::string CurrentHostDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

// The current folder taken apart.
Parsed CurrentFolder() {
  Parsed p;
  const U16 cwd = ToWindowsPath(CurrentHostDirectory());
  // Names of the host as they are stored: nothing to trim.
  if (cwd.size() >= 2 && IsLetter(cwd[0]) && cwd[1] == u':') {
    p.drive = cwd[0];
    AppendNames(p, cwd.substr(2), false);
  } else {
    AppendNames(p, cwd, false);
  }
  return p;
}

bool StartsWith(V16 text, V16 prefix) { return text.substr(0, prefix.size()) == prefix; }

// Takes a non-POSIX path apart, completing relative forms from the current folder.
DWORD Parse(V16 path, Parsed& p) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (StartsWith(path, u"\\\\?\\") || StartsWith(path, u"\\??\\")) {
    path.remove_prefix(4);
    if (path.size() >= 4 && Same(path.substr(0, 4), u"UNC\\")) return ERROR_BAD_NETPATH;
    if (path.size() < 2 || !IsLetter(path[0]) || path[1] != u':') return ERROR_INVALID_NAME;
  } else if (StartsWith(path, u"\\\\.\\")) {
    return ERROR_FILE_NOT_FOUND;  // devices are not files of the machine's drives
  } else if (path.size() >= 2 && path[0] == u'\\' && IsSeparator(path[1])) {
    return ERROR_BAD_NETPATH;
  }

  V16 rest = path;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == u':') {
    rest = path.substr(2);
    const char16_t drive = path[0];  // in the case given, as GetFullPathNameW keeps it
    if (rest.empty() || !IsSeparator(rest[0])) {
      // C:name is relative to the current folder when it lies on that drive, else to the drive's root.
      Parsed cwd = CurrentFolder();
      if (cwd.drive && UpperLetter(cwd.drive) == UpperLetter(drive)) p = std::move(cwd);
    }
    p.drive = drive;
  } else if (IsSeparator(path[0])) {
    Parsed cwd = CurrentFolder();
    if (cwd.drive) {
      p.drive = cwd.drive;
    } else if (!MachineRoot().empty()) {
      p.drive = u'C';
    } else {
      return ERROR_PATH_NOT_FOUND;
    }
  } else {
    p = CurrentFolder();
  }
  AppendNames(p, rest, p.drive != 0);
  p.trailingSeparator = IsSeparator(path.back());
  return ERROR_SUCCESS;
}

bool ValidName(V16 name) {
  for (char16_t c : name) {
    if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
      return false;
  }
  return true;
}

// The Windows folder's name below C:\.
const U16& WindowsFolderName() {
  static const U16 name = WindowsFolder().substr(3);
  return name;
}

void Redirect(Parsed& p) {
  if (!IsWow64Process() || UpperLetter(p.drive) != u'C' || p.names.size() < 2) return;
  if (!Same(p.names[0], WindowsFolderName())) return;
  std::vector<U16>& n = p.names;
  if (Same(n[1], u"Sysnative")) {
    n[1] = u"System32";
    return;
  }
  if (!Same(n[1], u"System32") || !Wow64FsRedirectionEnabled()) return;
  if (n.size() >= 3) {
    for (V16 exempt : {u"catroot", u"catroot2", u"driverstore", u"logfiles", u"spool"}) {
      if (Same(n[2], exempt)) return;
    }
    if (n.size() >= 4 && Same(n[2], u"drivers") && Same(n[3], u"etc")) return;
  }
  n[1] = u"SysWOW64";
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals name ignoring case, or empty.
std::string FindIgnoringCase(const std::string& dir, V16 name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (const dirent* e = readdir(d)) {
    if (Same(utf16::FromUtf8(e->d_name), name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Appends names to base, each in the case of an existing entry when there is one.
std::string ResolveCase(const std::string& base, const std::vector<U16>& names) {
  std::string exact = base;
  for (const U16& n : names) exact.append("/").append(utf16::ToUtf8(n));
  if (names.empty() || Exists(exact)) return exact;

  std::string path = base;
  bool parentExists = true;
  for (const U16& n : names) {
    const std::string given = utf16::ToUtf8(n);
    if (parentExists && !Exists(path + "/" + given)) {
      const std::string stored = FindIgnoringCase(path, n);
      if (!stored.empty()) {
        path.append("/").append(stored);
        continue;
      }
      parentExists = false;
    }
    path.append("/").append(given);
  }
  return path;
}

// The machine's drives folder; empty outside a machine, and when `drives` is no folder of the machine's
// own (a symbolic link to a host folder, say): then no drive path maps anywhere.
const std::string& DrivesFolder() {
  static const std::string folder = [] {
    const int fd = OpenInMachine("drives", O_PATH, MachineFileKind::Folder);
    if (fd < 0) return std::string();
    close(fd);
    return MachineRoot() + "/drives";
  }();
  return folder;
}

// The drives folder as the kernel spells it (getcwd gives this form when the root has symbolic links).
const std::string& RealDrivesFolder() {
  static const std::string folder = [] {
    if (DrivesFolder().empty()) return std::string();
    char* real = realpath(DrivesFolder().c_str(), nullptr);
    std::string s = real ? real : DrivesFolder();
    std::free(real);
    return s;
  }();
  return folder;
}

// The drive letter and the rest ("" or "/...") of a host path on one of the machine's drives.
bool SplitDrivePath(std::string_view host, char& letter, std::string_view& rest) {
  for (const std::string* prefix : {&DrivesFolder(), &RealDrivesFolder()}) {
    if (prefix->empty() || host.size() < prefix->size() + 2 || host.substr(0, prefix->size()) != *prefix) continue;
    const std::string_view tail = host.substr(prefix->size());
    const char c = tail[1];
    if (tail[0] != '/' || c < 'a' || c > 'z' || (tail.size() > 2 && tail[2] != '/')) continue;
    letter = c;
    rest = tail.substr(2);
    return true;
  }
  return false;
}

U16 JoinNames(const std::vector<U16>& names, char16_t separator) {
  U16 s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) s.push_back(separator);
    s += names[i];
  }
  return s;
}

}  // namespace

DWORD MapToHostPath(std::u16string_view path, std::string& hostPath, std::string* leaf) {
  if (leaf) leaf->clear();
  if (!path.empty() && path[0] == u'/') {
    hostPath = utf16::ToUtf8(path);  // a host path: never inside the machine's drives
    return CheckHostPath(hostPath);
  }
  Parsed p;
  if (const DWORD error = Parse(path, p)) return error;
  if (leaf && !p.names.empty()) *leaf = utf16::ToUtf8(p.names.back());
  // NUL names the null device in every folder.
  if (!p.names.empty() && Same(p.names.back(), u"NUL")) {
    hostPath = "/dev/null";
    return ERROR_SUCCESS;
  }
  if (!p.drive) {
    hostPath = "/" + utf16::ToUtf8(JoinNames(p.names, u'/'));
    return CheckHostPath(hostPath);
  }
  if (DrivesFolder().empty()) return ERROR_PATH_NOT_FOUND;
  for (const U16& n : p.names) {
    if (!ValidName(n)) return ERROR_INVALID_NAME;
  }
  Redirect(p);
  const std::string root = DrivesFolder() + "/" + static_cast<char>(UpperLetter(p.drive) - u'A' + 'a');
  struct stat st;  // a drive is a folder of the machine's own, never a link to one elsewhere
  if (lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  hostPath = ResolveCase(root, p.names);
  return IsConfined() ? CheckInsideDrives(hostPath) : ERROR_SUCCESS;
}

std::u16string ToWindowsPath(std::string_view hostPath) {
  char letter = 0;
  std::string_view rest;
  if (!SplitDrivePath(hostPath, letter, rest)) return utf16::FromUtf8(hostPath);
  U16 w;
  w.push_back(static_cast<char16_t>(letter - 'a' + 'A'));
  w += u":\\";
  while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  for (char16_t c : utf16::FromUtf8(rest)) w.push_back(c == u'/' ? u'\\' : c);
  while (w.size() > 3 && w.back() == u'\\') w.pop_back();
  return w;
}

DWORD FullWindowsPath(std::u16string_view path, std::u16string& fullPath) {
  if (StartsWith(path, u"\\\\") || StartsWith(path, u"\\??\\")) {
    fullPath = path;  // prefixed, device and UNC paths are complete as they stand
    return ERROR_SUCCESS;
  }
  Parsed p;
  if (!path.empty() && path[0] == u'/') {
    AppendNames(p, path, false);
    p.trailingSeparator = path.size() > 1 && path.back() == u'/';
  } else if (const DWORD error = Parse(path, p)) {
    return error;
  }
  if (p.drive) {
    fullPath = U16(1, p.drive) + u":\\" + JoinNames(p.names, u'\\');
    if (p.trailingSeparator && !p.names.empty()) fullPath.push_back(u'\\');
  } else {
    fullPath = u"/" + JoinNames(p.names, u'/');
    if (p.trailingSeparator && !p.names.empty()) fullPath.push_back(u'/');
  }
  return ERROR_SUCCESS;
}

DWORD MissingPathError(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

std::string VolumeOf(const std::string& hostPath) {
  char letter = 0;
  std::string_view rest;
  if (SplitDrivePath(hostPath, letter, rest)) return std::string("drive:") + letter;
  std::string path = hostPath;
  struct stat st;
  while (stat(path.c_str(), &st) != 0) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || path == "/") return "host:?";
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return "host:" + std::to_string(st.st_dev);
}

bool Wow64FsRedirectionEnabled() { return !redirectionDisabled; }

bool SetWow64FsRedirection(bool enabled) {
  const bool previous = !redirectionDisabled;
  redirectionDisabled = !enabled;
  return previous;
}

}  // namespace winhost
