// A small scenario that runs the same on Windows (under wine64, with Wine's own cmd and regedit) and
// on the simulated machine, printing a report to compare: a child's exit code, cmd echoing escaped
// text into a file, and regedit importing a registration file, with the file and registry read back.
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "wtext.h"

namespace {

using Text = std::basic_string<WCHAR>;

std::string Narrow(const Text& t) {
  std::string s;
  for (WCHAR c : t) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

DWORD Run(Text line) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &si,
                      &pi)) {
    return 1000 + GetLastError();
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

Text Escaped(const Text& text) {
  Text out;
  for (WCHAR c : text) {
    if (Text(WSTR("&|<>^()\"%")).find(c) != Text::npos) out.push_back(WSTR('^'));
    out.push_back(c);
  }
  return out;
}

std::string Visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char hex[8];
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string ReadFileBytes(const Text& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes(65536, '\0');
  DWORD got = 0;
  ReadFile(f, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(f);
  bytes.resize(got);
  return bytes;
}

bool WriteFileBytes(const Text& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(f);
  return ok && wrote == bytes.size();
}

const char kRegistrationFile[] =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\WinhostScenario]\r\n"
    "@=\"default\"\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Marlowen\"\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Bytes\"=hex:01,02,fe,ff\r\n"
    "\"Expand\"=hex(2):25,54,45,4d,50,25,00\r\n"
    "\"Multi\"=hex(7):61,00,62,00,00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\WinhostScenario\\Sub]\r\n"
    "\"Gone\"=\"x\"\r\n"
    "\"Gone\"=-\r\n"
    "\"Kept\"=\"y\"\r\n";

void PrintKey(HKEY root, const Text& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    std::printf("key %s: missing\n", Narrow(path).c_str());
    return;
  }
  std::vector<std::string> lines;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameSize = 256, type = 0, size = 4096;
    BYTE data[4096];
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    lines.push_back("  value \"" + Narrow(Text(name, nameSize)) + "\" type " + std::to_string(type) + " data " +
                    Visible(std::string(reinterpret_cast<char*>(data), size)));
  }
  RegCloseKey(key);
  std::sort(lines.begin(), lines.end());
  std::printf("key %s\n", Narrow(path).c_str());
  for (const auto& l : lines) std::printf("%s\n", l.c_str());
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc > 1 && Text(argv[1]) == WSTR("child")) return 2;

  WCHAR self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::printf("child exit %lu\n", static_cast<unsigned long>(Run(WSTR("\"") + Text(self) + WSTR("\" child"))));

  CreateDirectoryW(WSTR("scenario-out"), nullptr);
  DeleteFileW(WSTR("scenario-out\\echo.txt"));
  const Text texts[] = {WSTR("plain text"), WSTR("a & b | c < d > e ^ f"), WSTR("(parens) \"quotes\" 100% %PATH%"),
                        WSTR("tail with blanks   ")};
  for (const Text& t : texts) {
    const DWORD code = Run(WSTR("cmd.exe /q /c echo ") + Escaped(t) + WSTR(" >> \"scenario-out\\echo.txt\""));
    std::printf("echo exit %lu\n", static_cast<unsigned long>(code));
  }
  std::printf("echo.txt %s\n", Visible(ReadFileBytes(WSTR("scenario-out\\echo.txt"))).c_str());

  SHDeleteKeyW(HKEY_CURRENT_USER, WSTR("Software\\WinhostScenario"));
  WriteFileBytes(WSTR("scenario-out\\scenario.reg"), kRegistrationFile);
  std::printf("regedit exit %lu\n", static_cast<unsigned long>(Run(WSTR("regedit /s scenario-out\\scenario.reg"))));
  PrintKey(HKEY_CURRENT_USER, WSTR("Software\\WinhostScenario"));
  PrintKey(HKEY_CURRENT_USER, WSTR("Software\\WinhostScenario\\Sub"));
  SHDeleteKeyW(HKEY_CURRENT_USER, WSTR("Software\\WinhostScenario"));
  LocalFree(argv);
  return 0;
}
