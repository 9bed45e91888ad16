// CreateProcessW and friends in a machine (test_machine.cpp): the search order, exit codes, the exact
// command line, bitness, waiting and ending, the process table and handle inheritance.
#include <gtest/gtest.h>
#include <windows.h>
#include <winhost/processes.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_machine.h"
#include "utf16.h"

namespace {

using winhost::test::HostC;
using winhost::test::RunLine;
using winhost::test::StartOptions;

void Script(const std::string& hostPath, const std::string& body) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  winhost::test::WriteHostFile(hostPath, "#!/bin/sh\n" + body + "\n");
  chmod(hostPath.c_str(), 0755);
}

void Program(const std::string& hostPath, const char* built) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  std::filesystem::copy_file(built, hostPath, std::filesystem::copy_options::overwrite_existing);
}

std::string Report(const std::string& folder) {
  return winhost::test::ReadHostFile(HostC(folder + "/report.txt"));
}

TEST(Processes, SearchOrderAndExitCodes) {
  // This test program is a 32-bit program of an x64 machine: System32 means SysWOW64 for it.
  Script(HostC("work/where.exe"), "exit 13");
  Script(HostC("Windows/SysWOW64/where.exe"), "exit 11");
  Script(HostC("Windows/System32/where.exe"), "exit 15");
  Script(HostC("Windows/where.exe"), "exit 12");
  Script(HostC("Tools/where.exe"), "exit 14");
  setenv("PATH", ("C:\\Nowhere;\"C:\\Tools\";" + std::string(std::getenv("PATH"))).c_str(), 1);
  ASSERT_EQ(chdir(HostC("work").c_str()), 0);

  const struct {
    const char* removeAfter;
    DWORD code;
  } order[] = {{"work/where.exe", 13}, {"Windows/SysWOW64/where.exe", 11}, {"Windows/where.exe", 12},
               {"Tools/where.exe", 14}};
  for (const auto& step : order) {
    EXPECT_EQ(RunLine(u"where arg"), step.code);
    EXPECT_EQ(RunLine(u"where.exe"), step.code);
    std::filesystem::remove(HostC(step.removeAfter));
  }
  EXPECT_EQ(RunLine(u"where"), 1000u + ERROR_FILE_NOT_FOUND);
  // A full path is not searched, and is redirected like any other.
  EXPECT_EQ(RunLine(u"C:\\Windows\\System32\\where.exe"), 1000u + ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RunLine(u"C:\\Windows\\Sysnative\\where.exe"), 15u);
  EXPECT_EQ(RunLine(u"C:\\NoSuchFolder\\where.exe"), 1000u + ERROR_PATH_NOT_FOUND);
}

TEST(Processes, NamesWithBlanksAndWhatIsNoProgram) {
  Script(HostC("Program Files/My App/app.exe"), "exit 21");
  winhost::test::WriteHostFile(HostC("Windows/notes.exe"), "just text\n");
  const struct {
    std::u16string line;
    DWORD code;
  } cases[] = {
      {u"\"C:\\Program Files\\My App\\app.exe\" x", 21},
      {u"C:\\Program Files\\My App\\app.exe x", 21},  // the run of words that names a program
      {u"notes", 1000 + ERROR_BAD_EXE_FORMAT},
      {u"\"\"", 1000 + ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) EXPECT_EQ(RunLine(c.line), c.code) << utf16::ToUtf8(c.line);

  // As on Windows, a shorter run that names a program wins over the longer one meant.
  Script(HostC("Program Files/My.exe"), "exit 22");
  EXPECT_EQ(RunLine(u"C:\\Program Files\\My App\\app.exe x"), 22u);
  EXPECT_EQ(RunLine(u"\"C:\\Program Files\\My App\\app.exe\" x"), 21u);
}

TEST(Processes, ChildGetsItsLineFolderEnvironmentAndBitness) {
  Program(HostC("Apps/child.exe"), PROCESS_CHILD);
  Program(HostC("Apps/child64.exe"), PROCESS_CHILD64);
  Program(HostC("Windows/Sysnative/../System32/child.exe"), PROCESS_CHILD);
  std::filesystem::create_directories(HostC("Out"));

  // The exact line, odd blanks and escapes included, and the folder and variables given.
  const std::u16string line = u"C:\\Apps\\child.exe  report  \"a  b\"  c\\\"d ";
  const char16_t environment[] = u"FOO=bar\0OTHER=1\0";
  EXPECT_EQ(RunLine(line, {.folder = u"C:\\Out", .environment = const_cast<char16_t*>(environment)}), 0u);
  EXPECT_EQ(Report("Out"), "cmdline=" + utf16::ToUtf8(line) +
                               "\nwow64=1\nfoo=bar\nmodule=C:\\Apps\\child.exe\n");

  // A marked program, and any program of the real System32, runs as a 64-bit program.
  EXPECT_EQ(RunLine(u"C:\\Apps\\child64.exe report", {.folder = u"C:\\Out"}), 0u);
  EXPECT_NE(Report("Out").find("wow64=0\n"), std::string::npos);
  EXPECT_EQ(RunLine(u"C:\\Windows\\Sysnative\\child.exe report", {.folder = u"C:\\Out"}), 0u);
  EXPECT_NE(Report("Out").find("wow64=0\n"), std::string::npos);
  EXPECT_EQ(RunLine(u"C:\\Apps\\child.exe exit 2"), 2u);

  EXPECT_EQ(RunLine(u"C:\\Apps\\child.exe report", {.folder = u"C:\\NoSuchFolder"}), 1000u + ERROR_DIRECTORY);
}

TEST(Processes, WaitTerminateAndTheProcessTable) {
  Program(HostC("Apps/sleeper.exe"), PROCESS_CHILD);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(winhost::test::StartLine(u"C:\\Apps\\sleeper.exe sleep", &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));

  const auto listed = [&] {
    for (const auto& p : winhost::ListProcesses()) {
      if (p.pid == static_cast<pid_t>(pi.dwProcessId)) return p.image + " " + p.windowsPath;
    }
    return std::string();
  };
  EXPECT_EQ(listed(), "sleeper.exe C:\\Apps\\sleeper.exe");

  EXPECT_TRUE(TerminateProcess(pi.hProcess, 7));
  EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(listed(), "");
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 8));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED);
}

// Handle inheritance: a child started with bInheritHandles gets the inheritable file handles under the
// same values, and a file handle given as its standard output with STARTF_USESTDHANDLES.
TEST(Processes, ChildrenInheritTheInheritableHandles) {
  Program(HostC("Apps/child.exe"), PROCESS_CHILD);
  std::filesystem::create_directories(HostC("Out"));
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const auto create = [&](const WCHAR* name, SECURITY_ATTRIBUTES* security) {
    const HANDLE h = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, security, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    return h;
  };
  const HANDLE shared = create(u"C:\\Out\\shared.txt", &inheritable);
  const HANDLE kept = create(u"C:\\Out\\kept.txt", nullptr);
  const HANDLE output = create(u"C:\\Out\\output.txt", &inheritable);

  const auto value = [](HANDLE h) { return utf16::FromUtf8(std::to_string(reinterpret_cast<uintptr_t>(h))); };
  const std::u16string child = u"C:\\Apps\\child.exe ";

  // An inherited handle shares its file position with the child, both ways.
  const auto write = [](HANDLE h, const std::string& text) {
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  };
  write(shared, "parent, ");
  write(output, "before: ");
  const StartOptions inherit{.inheritHandles = TRUE};
  EXPECT_EQ(RunLine(child + u"write " + value(shared) + u" inherited", inherit), 0u);
  EXPECT_EQ(RunLine(child + u"write " + value(kept) + u" kept", inherit), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(RunLine(child + u"write " + value(shared) + u" notinherited"), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(RunLine(child + u"print standard", {.inheritHandles = TRUE, .standardOutput = output}), 0u);
  write(shared, ", parent");
  write(output, " :after");
  for (HANDLE h : {shared, kept, output}) CloseHandle(h);

  EXPECT_EQ(winhost::test::ReadHostFile(HostC("Out/shared.txt")), "parent, inherited, parent");
  EXPECT_EQ(winhost::test::ReadHostFile(HostC("Out/kept.txt")), "");
  EXPECT_EQ(winhost::test::ReadHostFile(HostC("Out/output.txt")), "before: standard :after");
}

}  // namespace
