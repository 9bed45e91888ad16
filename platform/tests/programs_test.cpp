// The machine's system programs, started as the engine starts them (CreateProcessW by bare name) in
// a machine whose System32 holds them (test_machine.cpp).
#include <gtest/gtest.h>
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/processes.h>
#include <winhost/services.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_machine.h"
#include "utf16.h"

namespace {

using winhost::test::HostC;
using winhost::test::RunLine;
namespace fs = std::filesystem;

class Programs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // 32-bit callers find them in SysWOW64, 64-bit ones in System32, as winhost create places them.
    for (const char* folder : {"Windows/System32", "Windows/SysWOW64"}) {
      for (const auto& entry : fs::directory_iterator(SYSTEM_PROGRAMS_DIR)) {
        fs::copy_file(entry.path(), HostC(folder) + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
      }
    }
    fs::create_directories(HostC("Work"));
    ASSERT_EQ(chdir(HostC("Work").c_str()), 0);
  }

  static std::string JournalSince(size_t& seen) {
    const auto entries = winhost::ReadJournal(winhost::test::Root());
    std::string text;
    for (size_t i = seen; i < entries.size(); ++i) text += entries[i].event + " " + entries[i].details + "\n";
    seen = entries.size();
    return text;
  }

  // A copy of a test file in C:\Work, by its Windows path.
  static std::u16string Data(const std::string& relative) {
    const std::string name = fs::path(relative).filename().string();
    fs::copy_file(std::string(TEST_DATA_DIR) + "/" + relative, HostC("Work/" + name), fs::copy_options::overwrite_existing);
    return utf16::FromUtf8("C:\\Work\\" + name);
  }
};

// Reads a value: its type and bytes, or nothing. The test is a 32-bit program, so the regedit it starts
// by name is the 32-bit one from SysWOW64, which imports into the 32-bit view.
std::optional<std::pair<DWORD, std::string>> Value(HKEY root, const char16_t* key, const char16_t* name,
                                                   REGSAM view = KEY_WOW64_32KEY) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &k) != ERROR_SUCCESS) return std::nullopt;
  BYTE data[512];
  DWORD size = sizeof data, type = 0;
  const LSTATUS status = RegQueryValueExW(k, name, nullptr, &type, data, &size);
  RegCloseKey(k);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return std::make_pair(type, std::string(reinterpret_cast<char*>(data), size));
}

std::string Wide(const std::u16string& s) {
  std::string bytes;
  for (char16_t c : s) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes + std::string(2, '\0');
}

bool KeyExists(HKEY root, const char16_t* key, REGSAM view = KEY_WOW64_32KEY) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

TEST_F(Programs, RegeditImportsBothVersionsAndRefusesMalformedFilesWhole) {
  EXPECT_EQ(RunLine(u"regedit.exe /s /q \"" + Data("reg/regedit4.reg") + u"\""), 0u);
  const char16_t* four = u"SOFTWARE\\Corpus\\Four";
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, four, u""), std::make_pair(DWORD(REG_SZ), Wide(u"default text")));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, four, u"Path"), std::make_pair(DWORD(REG_SZ), Wide(u"C:\\Program Files\\Marlowen")));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, four, u"Count"), std::make_pair(DWORD(REG_DWORD), std::string("\x07\0\0\0", 4)));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, four, u"Bytes"), std::make_pair(DWORD(REG_BINARY), std::string("\xde\xad\xbe\xef")));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, four, u"Expand"), std::make_pair(DWORD(REG_EXPAND_SZ), Wide(u"%SystemRoot%")));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, four, u"Quote"), std::make_pair(DWORD(REG_SZ), Wide(u"say \"hi\"")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Corpus\\Gone"));

  EXPECT_EQ(RunLine(u"regedit /s " + Data("reg/version5.reg")), 0u);
  const char16_t* five = u"SOFTWARE\\Corpus\\Five";
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, five, u"Name"), std::make_pair(DWORD(REG_SZ), Wide(u"Gr\u00fc\u00dfe \u20ac")));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, five, u"Multi"),
            std::make_pair(DWORD(REG_MULTI_SZ), std::string("a\0\0\0b\0\0\0\0\0", 10)));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, five, u"Big"), std::make_pair(DWORD(REG_QWORD), std::string("\1\2\3\4\5\6\7\x08")));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, five, u"Long")->second.size(), 32u);
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u".mwf", u""), std::make_pair(DWORD(REG_SZ), Wide(u"mwf.kymntwiz")));

  // The bad line is refused and nothing of the file is written, not even the lines before it.
  EXPECT_EQ(RunLine(u"regedit.exe /s \"" + Data("reg/malformed.reg") + u"\""), 1u);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Corpus\\Bad"));
  EXPECT_EQ(RunLine(u"regedit.exe /s C:\\Work\\missing.reg"), 1u);
}

// A 32-bit installer that runs regedit.exe by name on x64 gets the 32-bit regedit (System32 is
// SysWOW64 for it), which imports into the 32-bit view; the 64-bit one in the real System32 imports
// into the 64-bit view. Keys that both views share are the same key either way.
TEST_F(Programs, RegeditImportsIntoTheViewOfItsOwnBitness) {
  struct Case {
    const char* key;
    std::u16string regedit;
    REGSAM lands, stays;
  };
  for (const Case& c : {Case{"ThirtyTwo", u"regedit.exe", KEY_WOW64_32KEY, KEY_WOW64_64KEY},
                        Case{"SixtyFour", u"C:\\Windows\\Sysnative\\regedit.exe", KEY_WOW64_64KEY, KEY_WOW64_32KEY}}) {
    SCOPED_TRACE(c.key);
    std::FILE* f = std::fopen(HostC(std::string("Work/") + c.key + ".reg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bitness\\%s]\r\n\"v\"=\"%s\"\r\n\r\n"
                    "[HKEY_CLASSES_ROOT\\.%s]\r\n@=\"shared\"\r\n", c.key, c.key, c.key);
    std::fclose(f);
    ASSERT_EQ(RunLine(c.regedit + u" /s /q C:\\Work\\" + utf16::FromUtf8(c.key) + u".reg"), 0u);
    const std::u16string key = u"SOFTWARE\\Bitness\\" + utf16::FromUtf8(c.key);
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, key.c_str(), u"v", c.lands),
              std::make_pair(DWORD(REG_SZ), Wide(utf16::FromUtf8(c.key))));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key.c_str(), c.stays));
    // HKEY_CLASSES_ROOT\.ext is shared by both views.
    const std::u16string ext = u"." + utf16::FromUtf8(c.key);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ext.c_str(), u"", c.stays), std::make_pair(DWORD(REG_SZ), Wide(u"shared")));
  }
}

// A service key with the values net reads.
void AddService(const std::u16string& name, DWORD type, DWORD start, const std::u16string& image) {
  HKEY key = nullptr;
  const std::u16string path = u"SYSTEM\\CurrentControlSet\\Services\\" + name;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), 4);
  RegSetValueExW(key, u"Start", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&start), 4);
  RegSetValueExW(key, u"ImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(image.c_str()),
                 static_cast<DWORD>((image.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

size_t ProcessesOf(const std::string& image) {
  size_t n = 0;
  for (const auto& p : winhost::ListProcesses()) n += p.image == image;
  return n;
}

// A service runs as a process of its own (the test program's "service" verb) between net start and
// net stop; a driver is only marked running; what cannot start says why.
TEST_F(Programs, NetStartsServicesAsProcessesAndStopsThem) {
  fs::create_directories(HostC("Apps"));
  fs::copy_file(PROCESS_CHILD, HostC("Apps/svc.exe"), fs::copy_options::overwrite_existing);
  AddService(u"TIDEWRIT", 0x10, 2, u"\"C:\\Apps\\svc.exe\" service TIDEWRIT");
  AddService(u"Off", 0x10, 4, u"C:\\Apps\\svc.exe service Off");
  AddService(u"Drv", 1, 1, u"System32\\drivers\\drv.sys");
  AddService(u"Host", 0x10, 3, u"/bin/sleep 100");
  AddService(u"Quits", 0x10, 3, u"C:\\Apps\\svc.exe exit 0");
  AddService(u"Gone", 0x10, 3, u"C:\\Apps\\missing.exe");

  size_t seen = 0;
  JournalSince(seen);
  const struct {
    std::u16string line;
    DWORD code;
    std::string journal;
    size_t processes;  // of svc.exe afterwards
  } steps[] = {
      {u"net.exe start TIDEWRIT", 0, "test-service TIDEWRIT running\nservice-start TIDEWRIT\n", 1},
      {u"net.exe start tidewrit", 2, "", 1},  // already running
      {u"net.exe stop TIDEWRIT", 0, "test-service TIDEWRIT stopped\nservice-stop TIDEWRIT\n", 0},
      {u"net.exe stop TIDEWRIT", 2, "", 0},  // not started
      {u"net.exe start Drv", 0, "service-start Drv\n", 0},
      {u"net.exe stop Drv", 0, "service-stop Drv\n", 0},
      {u"net.exe start Missing", 2, "", 0},
      {u"net.exe start Off", 2, "", 0},    // disabled
      {u"net.exe start Host", 2, "", 0},   // not a program of the machine
      {u"net.exe start Quits", 2, "", 0},  // ends before it reports running
      {u"net.exe start Gone", 2, "", 0},
      {u"net.exe pause TIDEWRIT", 1, "", 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(RunLine(s.line), s.code) << utf16::ToUtf8(s.line);
    EXPECT_EQ(JournalSince(seen), s.journal) << utf16::ToUtf8(s.line);
    EXPECT_EQ(ProcessesOf("svc.exe"), s.processes) << utf16::ToUtf8(s.line);
  }
  EXPECT_EQ(winhost::StartMachineService(u"Host"), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(winhost::StartMachineService(u"Quits"), DWORD(ERROR_PROCESS_ABORTED));
  EXPECT_EQ(winhost::StartMachineService(u"Gone"), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(winhost::StopMachineService(u"Missing"), DWORD(ERROR_SERVICE_DOES_NOT_EXIST));
}

// taskkill ends a service's process like any other; the service is then stopped and starts again.
TEST_F(Programs, TaskkillEndsAServiceProcess) {
  fs::create_directories(HostC("Apps"));
  fs::copy_file(PROCESS_CHILD, HostC("Apps/writer.exe"), fs::copy_options::overwrite_existing);
  AddService(u"Writer", 0x10, 3, u"C:\\Apps\\writer.exe service Writer");
  ASSERT_EQ(winhost::StartMachineService(u"Writer"), 0u);
  EXPECT_EQ(winhost::RunningServices(), std::vector<std::u16string>{u"WRITER"});
  EXPECT_EQ(ProcessesOf("writer.exe"), 1u);
  EXPECT_EQ(RunLine(u"taskkill.exe /IM writer.exe /F"), 0u);
  for (int i = 0; i < 500 && winhost::IsServiceRunning(u"Writer"); ++i) usleep(2000);
  EXPECT_FALSE(winhost::IsServiceRunning(u"Writer"));
  EXPECT_EQ(winhost::StopMachineService(u"Writer"), DWORD(ERROR_SERVICE_NOT_ACTIVE));
  EXPECT_EQ(winhost::StartMachineService(u"Writer"), 0u);
  EXPECT_EQ(winhost::StopMachineService(u"Writer"), 0u);
  EXPECT_TRUE(winhost::RunningServices().empty());
}

TEST_F(Programs, TaskkillEndsTheProcessesOfAnImage) {
  fs::create_directories(HostC("Apps"));
  fs::copy_file(PROCESS_CHILD, HostC("Apps/Marlowen.exe"), fs::copy_options::overwrite_existing);
  std::u16string line = u"C:\\Apps\\Marlowen.exe sleep";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  size_t seen = 0;
  JournalSince(seen);
  EXPECT_EQ(RunLine(u"taskkill.exe /IM marlowen.exe /T /F"), 0u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 1u);  // ended by force
  EXPECT_EQ(JournalSince(seen), "process-end Marlowen.exe pid=" + std::to_string(pi.dwProcessId) + " forced\n");
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  EXPECT_EQ(RunLine(u"taskkill.exe /IM Marlowen.exe /T /F"), 128u);
  EXPECT_EQ(RunLine(u"taskkill.exe /T /F"), 1u);
}

TEST_F(Programs, Regsvr32RecordsRegistrations) {
  fs::create_directories(HostC("Apps"));
  winhost::test::WriteHostFile(HostC("Apps/kyimgmnt.dll"), "library");
  size_t seen = 0;
  JournalSince(seen);
  const struct {
    std::u16string line;
    DWORD code;
    std::string journal;
  } steps[] = {
      {u"regsvr32.exe /s C:\\Apps\\kyimgmnt.dll", 0, "regsvr32-register C:\\Apps\\kyimgmnt.dll\n"},
      {u"regsvr32.exe /s /u C:\\Apps\\KYIMGMNT.DLL", 0, "regsvr32-unregister C:\\Apps\\KYIMGMNT.DLL\n"},
      {u"regsvr32.exe /s C:\\Apps\\missing.dll", 3, ""},
      {u"regsvr32.exe /s", 1, ""},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(RunLine(s.line), s.code) << utf16::ToUtf8(s.line);
    EXPECT_EQ(JournalSince(seen), s.journal) << utf16::ToUtf8(s.line);
  }
}

TEST_F(Programs, CscriptWritesAShellLinkThatNamesItsTarget) {
  fs::copy_file(std::string(TEST_DATA_DIR) + "/scripts/mkshortcut.vbs", HostC("Work/mkshortcut.vbs"),
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(RunLine(u"cscript.exe //B //E:vbscript mkshortcut.vbs /target:\"C:\\Program Files\\Marlowen\\Marlowen.exe\" "
                u"/shortcut:Marlowen"),
            0u);
  ASSERT_TRUE(fs::exists(HostC("Work/Marlowen.lnk")));

  // An independent reader of the format.
  const std::string command = "lnkinfo \"" + HostC("Work/Marlowen.lnk") + "\" 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  EXPECT_EQ(pclose(out), 0) << text;
  EXPECT_NE(text.find("Local path\t\t\t: C:\\Program Files\\Marlowen\\Marlowen.exe"), std::string::npos) << text;

  fs::copy_file(std::string(TEST_DATA_DIR) + "/scripts/named_default_member.vbs", HostC("Work/named.vbs"),
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(RunLine(u"cscript.exe //B //E:vbscript named.vbs /target:\"C:\\Tools\\Tool.exe\" /shortcut:Tool"), 0u);
  EXPECT_TRUE(fs::exists(HostC("Work/Tool.lnk")));

  fs::copy_file(std::string(TEST_DATA_DIR) + "/scripts/unsupported.vbs", HostC("Work/unsupported.vbs"),
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(RunLine(u"cscript.exe //B //E:vbscript unsupported.vbs"), 1u);
  EXPECT_EQ(RunLine(u"cscript.exe //B //E:vbscript missing.vbs"), 1u);
}

}  // namespace

namespace {

// What a caller does so that cmd echoes a text literally: a caret before each character that cmd
// would otherwise read as an operator, a redirection, a group, a quotation or a variable.
std::u16string EscapeForEcho(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (std::u16string_view(u"&|<>^()\"%").find(c) != std::u16string_view::npos) out.push_back(u'^');
    out.push_back(c);
  }
  return out;
}

class Cmd : public Programs {};

TEST_F(Cmd, EchoWritesEscapedTextLiterally) {
  winhost::test::WriteHostFile(HostC("Work/sentinel.txt"), "still here");
  std::u16string all;
  for (char16_t c = 0x21; c < 0x7F; ++c) all.push_back(c);
  std::vector<std::u16string> texts;
  for (char16_t c = 0x20; c < 0x7F; ++c) texts.push_back(std::u16string(u"x") + c + u"y");
  texts.push_back(all);
  texts.push_back(u"& del /q C:\\Work\\sentinel.txt");
  texts.push_back(u"100% of %PATH% and %TEMP%");
  texts.push_back(u"\"unbalanced quote & > file");

  fs::remove(HostC("Work/echo.txt"));
  std::string expected;
  for (const auto& text : texts) {
    EXPECT_EQ(RunLine(u"cmd.exe /q /c echo " + EscapeForEcho(text) + u" >> \"C:\\Work\\echo.txt\""), 0u)
        << utf16::ToUtf8(text);
    // cmd keeps the blank before the redirection.
    expected += utf16::ToUtf8(text) + " \r\n";
  }
  EXPECT_EQ(winhost::test::ReadHostFile(HostC("Work/echo.txt")), expected);
  EXPECT_EQ(winhost::test::ReadHostFile(HostC("Work/sentinel.txt")), "still here");
}

TEST_F(Cmd, BothStreamsInOrderAndExitCodes) {
  const std::string both = HostC("Work/both.exe");
  winhost::test::WriteHostFile(both, "#!/bin/sh\necho out1\necho err1 >&2\necho out2\necho err2 >&2\nexit 2\n");
  chmod(both.c_str(), 0755);
  fs::remove(HostC("Work/both.txt"));
  EXPECT_EQ(RunLine(u"cmd.exe /q /c both.exe >> \"C:\\Work\\both.txt\" 2>>&1"), 2u);
  EXPECT_EQ(RunLine(u"cmd.exe /q /c echo done >> \"C:\\Work\\both.txt\" 2>>&1"), 0u);
  EXPECT_EQ(winhost::test::ReadHostFile(HostC("Work/both.txt")), "out1\nerr1\nout2\nerr2\ndone  \r\n");

  const struct {
    std::u16string line;
    DWORD code;
  } cases[] = {
      {u"cmd.exe /q /c both.exe > nul.txt 2>&1", 2},
      {u"cmd /c nosuch.exe arg", 9009},
      {u"cmd /c exit 3", 3},
      {u"cmd /c echo a > \"C:\\Work\\x.txt\" && exit 4", 4},
      {u"cmd /c nosuch || exit 5", 5},
      {u"cmd /c echo a > \"C:\\No\\Such\\Folder\\x.txt\"", 1},
      {u"cmd /c echo a >", 1},
      {u"cmd /q", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunLine(c.line), c.code) << utf16::ToUtf8(c.line);
}

TEST_F(Cmd, DelAndRdRemoveFilesAndTrees) {
  const std::string tree = HostC("Work/tree");
  fs::create_directories(tree + "/sub/deeper");
  for (const char* f : {"/a.txt", "/sub/b.hiv", "/sub/deeper/c.txt"}) winhost::test::WriteHostFile(tree + f, "x");
  EXPECT_EQ(RunLine(u"cmd.exe /q /c del /s /q \"C:\\Work\\tree\""), 0u);
  EXPECT_FALSE(fs::exists(tree + "/a.txt"));
  EXPECT_FALSE(fs::exists(tree + "/sub/deeper/c.txt"));
  EXPECT_TRUE(fs::is_directory(tree + "/sub/deeper"));  // del leaves the folders
  EXPECT_EQ(RunLine(u"cmd.exe /q /c rd /s /q \"C:\\Work\\tree\""), 0u);
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(RunLine(u"cmd.exe /q /c rd /s /q \"C:\\Work\\tree\""), 2u);

  // Wildcards, and /f for read-only files.
  for (const char* f : {"one.hiv", "two.hivx", "keep.txt"}) winhost::test::WriteHostFile(HostC("Work/") + f, "x");
  SetFileAttributesW(u"C:\\Work\\two.hivx", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(RunLine(u"cmd /c del /q *.hiv*"), 1u);  // the read-only one refuses
  EXPECT_TRUE(fs::exists(HostC("Work/two.hivx")));
  EXPECT_EQ(RunLine(u"cmd /c del /f /q *.hiv*"), 0u);
  EXPECT_FALSE(fs::exists(HostC("Work/one.hiv")));
  EXPECT_FALSE(fs::exists(HostC("Work/two.hivx")));
  EXPECT_TRUE(fs::exists(HostC("Work/keep.txt")));
}

}  // namespace
