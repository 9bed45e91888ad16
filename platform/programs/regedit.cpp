// regedit: silent import of registration files (/s; /q is accepted too). Each file is imported in one
// registry transaction, read and applied a line at a time: a malformed file, or one whose import
// fails half-way, changes nothing, and memory stays bounded by the longest line. The import goes to the program's own
// view: on x64 machines the copy in SysWOW64 is a 32-bit program and imports into the 32-bit view (where
// a 32-bit installer that runs regedit.exe by name finds what it imported), the one in System32 into the
// 64-bit view. Deletions name that view on every call all the same.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/machine.h>
#include <winhost/paths.h>
#include <winhost/registry.h>

#include <string>

#include "program_support.h"
#include "reg_parse.h"
#include "utf16.h"

namespace {

HKEY RootKey(reg::Root root) {
  switch (root) {
    case reg::Root::ClassesRoot: return HKEY_CLASSES_ROOT;
    case reg::Root::CurrentUser: return HKEY_CURRENT_USER;
    case reg::Root::Users: return HKEY_USERS;
    case reg::Root::LocalMachine: break;
  }
  return HKEY_LOCAL_MACHINE;
}

// Deletes a key with everything below it, in the given view. Not SHDeleteKeyW: it takes no view, and a
// key handle does not carry the view it was opened in to the calls made through it, so in a 32-bit
// regedit it would delete in the 32-bit view. Windows asks programs that use the other view to name it
// on every call, as this does.
LSTATUS DeleteTree(HKEY parent, const std::u16string& name, REGSAM view) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS | view, &key);
  if (status != ERROR_SUCCESS) return status;
  while (status == ERROR_SUCCESS) {
    WCHAR child[256];
    DWORD size = 256;
    status = RegEnumKeyExW(key, 0, child, &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS) status = DeleteTree(key, child, view);
  }
  RegCloseKey(key);
  if (status != ERROR_NO_MORE_ITEMS) return status;
  return RegDeleteKeyExW(parent, name.c_str(), view, 0);
}

LSTATUS Apply(const reg::Operation& op, REGSAM view) {
  const HKEY root = RootKey(op.root);
  HKEY key = nullptr;
  LSTATUS status = ERROR_SUCCESS;
  switch (op.kind) {
    case reg::Operation::CreateKey:
    case reg::Operation::SetValue:
      status = RegCreateKeyExW(root, op.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view,
                               nullptr, &key, nullptr);
      if (status == ERROR_SUCCESS && op.kind == reg::Operation::SetValue) {
        status = RegSetValueExW(key, op.name.c_str(), 0, op.type, op.data.data(), static_cast<DWORD>(op.data.size()));
      }
      break;
    case reg::Operation::DeleteValue:
      status = RegOpenKeyExW(root, op.key.c_str(), 0, KEY_ALL_ACCESS | view, &key);
      if (status == ERROR_SUCCESS) status = RegDeleteValueW(key, op.name.c_str());
      if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;  // nothing to delete
      break;
    case reg::Operation::DeleteKey:
      status = DeleteTree(root, op.key, view);
      if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;  // nothing to delete
      break;
  }
  if (key) RegCloseKey(key);
  return status;
}

// The registration file, open for reading: a regular file only, as a FIFO or a device would block or
// never end. -1 when there is none.
int OpenRegistrationFile(const std::u16string& file) {
  std::string host;
  if (winhost::MapToHostPath(file, host) != ERROR_SUCCESS) return -1;
  const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

size_t ReadSome(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

int main() {
  std::vector<std::u16string> files;
  for (const std::u16string& arg : programs::Arguments()) {
    if (!arg.empty() && (arg[0] == u'/' || arg[0] == u'-')) continue;  // /s, /q and the like
    files.push_back(arg);
  }
  if (files.empty()) {
    programs::WriteError(u"regedit: no registration file given\r\n");
    return 1;
  }
  // The program's own view, named explicitly so that calls through a handle stay in it.
  const REGSAM view = winhost::IsWow64Process() ? KEY_WOW64_32KEY : (winhost::Settings().x64 ? KEY_WOW64_64KEY : 0);
  int result = 0;
  for (const std::u16string& file : files) {
    const int fd = OpenRegistrationFile(file);
    if (fd < 0) {
      programs::WriteError(u"Cannot import " + file + u": Error opening the file.\r\n");
      result = 1;
      continue;
    }
    LSTATUS status = winhost::BeginRegistryTransaction();
    reg::StreamResult read;
    if (status == ERROR_SUCCESS) {
      read = reg::ParseEach([fd](char* buffer, size_t size) { return ReadSome(fd, buffer, size); },
                            [view](const reg::Operation& op) { return static_cast<uint32_t>(Apply(op, view)); });
      status = read.ok ? winhost::EndRegistryTransaction(true) : (winhost::EndRegistryTransaction(false), status);
    }
    close(fd);
    if (!read.ok && read.status == 0 && status == ERROR_SUCCESS) {
      programs::WriteError(u"Cannot import " + file + u": line " + utf16::FromUtf8(std::to_string(read.errorLine)) +
                           u": " + utf16::FromUtf8(read.error) + u"\r\n");
      result = 1;
    } else if (read.status != 0 || status != ERROR_SUCCESS) {
      const DWORD code = read.status != 0 ? read.status : static_cast<DWORD>(status);
      const std::u16string where = read.status != 0 ? u" at key " + read.statusKey : u"";
      programs::WriteError(u"Cannot import " + file + u": error " + utf16::FromUtf8(std::to_string(code)) + where +
                           u"\r\n");
      result = 1;
    }
  }
  return result;
}
