// A registry client process for the multi-process tests. Every line it prints on stdout is written
// after the call it reports has returned success, so a reported write is a committed one.
//   registry_worker write PREFIX COUNT   sets COUNT REG_DWORD values PREFIX<i> = i in SOFTWARE\Concurrent
//   registry_worker churn ROUND          endlessly sets values of SOFTWARE\Churn\Values and copies
//                                        SOFTWARE\Churn\Template into new keys of SOFTWARE\Churn\Copies
//   registry_worker outside              prints the results of an open and a create outside a machine
#include <windows.h>
#include <shlwapi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "utf16.h"

namespace {

std::u16string Wide(const std::string& text) { return utf16::FromUtf8(text); }

void Report(const std::string& line) {
  const std::string out = line + "\n";
  if (write(STDOUT_FILENO, out.data(), out.size()) < 0) std::exit(3);
}

int Fail(const char* step, LONG rc) {
  std::fprintf(stderr, "registry_worker: %s failed with %ld\n", step, static_cast<long>(rc));
  return 1;
}

HKEY CreateKey(const char16_t* path) {
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) std::exit(Fail("RegCreateKeyExW", rc));
  return key;
}

int Write(const std::string& prefix, int count) {
  HKEY key = CreateKey(u"SOFTWARE\\Concurrent");
  for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
    const std::u16string name = Wide(prefix + std::to_string(i));
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i);
    if (rc != ERROR_SUCCESS) return Fail("RegSetValueExW", rc);
  }
  RegCloseKey(key);
  return 0;
}

int Churn(const std::string& round) {
  HKEY values = CreateKey(u"SOFTWARE\\Churn\\Values");
  HKEY copies = CreateKey(u"SOFTWARE\\Churn\\Copies");
  for (DWORD i = 0;; ++i) {
    const std::string id = round + "-" + std::to_string(i);
    const std::u16string name = Wide(id);
    LONG rc = RegSetValueExW(values, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i);
    if (rc != ERROR_SUCCESS) return Fail("RegSetValueExW", rc);
    Report("value " + id);
    if (i % 4 == 0) {
      HKEY copy = nullptr;
      rc = RegCreateKeyExW(copies, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
      if (rc != ERROR_SUCCESS) return Fail("RegCreateKeyExW", rc);
      rc = SHCopyKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Churn\\Template", copy, 0);
      if (rc != ERROR_SUCCESS) return Fail("SHCopyKeyW", rc);
      RegCloseKey(copy);
      Report("copy " + id);
    }
  }
}

int Outside() {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key);
  const LONG created =
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  Report(std::to_string(opened) + " " + std::to_string(created));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 4) return Write(argv[2], std::atoi(argv[3]));
  if (mode == "churn" && argc == 3) return Churn(argv[2]);
  if (mode == "outside" && argc == 2) return Outside();
  std::fprintf(stderr, "usage: registry_worker write PREFIX COUNT | churn ROUND | outside\n");
  return 2;
}
