// The stand-ins' switches: each case runs its steps on a fresh x64 machine (6.1) with the stand-ins in
// C:\Payload (the 64-bit copies in C:\Payload\x64) and the component files they read beside them, then
// compares the registry keys it names (as `winhost reg export` prints them), files and the journal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a host command; its exit code and standard output (with standard error when asked).
int Shell(const std::vector<std::string>& argv, std::string* out = nullptr, bool withErrors = false) {
  std::string line;
  for (const std::string& a : argv) line += Quote(a) + " ";
  FILE* pipe = popen((line + (withErrors ? "2>&1" : "2>/dev/null")).c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  const int status = pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Step {
  std::string program;  // below C:\Payload, without .exe
  std::vector<std::string> args;
  int exitCode;
};

// After the steps: a key's export ("" when the key must be absent), in the 64-bit view unless view32.
struct KeyCheck {
  std::string key;
  std::string exported;
  bool view32 = false;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<KeyCheck> keys;
  std::vector<std::string> present, absent;  // files, by paths below the machine's drive C:
  std::vector<std::string> journal;          // lines of the journal (event and details) in order
};

class Machine {
 public:
  Machine() {
    char pattern[] = "/tmp/payloads-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    root_ = dir_ + "/machine";
    if (Shell({Env("WINHOST"), "create", root_}) != 0) throw std::runtime_error("winhost create failed");
    const fs::path payload = C("Payload");
    fs::create_directories(payload / "x64");
    for (const auto& entry : fs::directory_iterator(Env("PAYLOADS_DIR") + "/x86")) {
      fs::copy_file(entry.path(), payload / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(Env("PAYLOADS_DIR") + "/x64")) {
      fs::copy_file(entry.path(), payload / "x64" / entry.path().filename());
    }
    const std::string components = Env("COMPONENTS_DIR");
    for (const char* file : {"qrvvsm.inf", "qrvvsm.sys"}) {
      fs::copy_file(components + "/SNAPSHOT/x64/" + file, payload / "x64" / file);
    }
    fs::copy_file(components + "/CONSOLE/_MarlowenSvc.tlb", payload / "_MarlowenSvc.tlb");
  }
  ~Machine() { fs::remove_all(dir_); }

  fs::path C(const std::string& relative) const { return fs::path(root_) / "drives/c" / relative; }

  int Run(const Step& step) {
    std::string program = "C:\\Payload\\" + step.program + ".exe";
    for (char& c : program) c = c == '/' ? '\\' : c;
    std::vector<std::string> argv = {Env("WINHOST"), "run", root_, "--cd", "C:\\Payload", "--", program};
    argv.insert(argv.end(), step.args.begin(), step.args.end());
    std::string out;
    const int code = Shell(argv, &out, true);
    // winhost run exits with 255 for larger codes and names the code.
    const size_t said = out.find(" exited with ");
    return code == 255 && said != std::string::npos ? std::atoi(out.c_str() + said + 13) : code;
  }

  // The key's export, or "" when it does not exist.
  std::string Export(const KeyCheck& check) {
    std::vector<std::string> argv = {Env("WINHOST"), "reg", root_};
    if (check.view32) argv.push_back("--32");
    argv.insert(argv.end(), {"export", check.key});
    std::string out;
    return Shell(argv, &out) == 0 ? out : "";
  }

  // The journal's payload, service and process lines, as "event details".
  std::vector<std::string> Journal() {
    std::string out;
    Shell({Env("WINHOST"), "journal", root_}, &out);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      std::string rest = line.substr(tab + 1);
      if (const size_t second = rest.find('\t'); second != std::string::npos) rest[second] = ' ';
      lines.push_back(rest);
    }
    return lines;
  }

 private:
  std::string dir_, root_;
};

const char* const kServices = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\";

std::vector<Case> Cases() {
  return {
      {"agent_registers_com_service_and_language",
       {{"MarlowenSvc", {"/regserver"}, 0}, {"MarlowenSvc", {"/service"}, 0}, {"MarlowenSvc", {"/lang", "fr"}, 0}},
       {{"HKLM\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}\n"
         "    (Default)    REG_SZ    Marlowen Agent\n"
         "    AppID    REG_SZ    {3F8C2D71-9A4E-4B06-8E5D-C17A2F9B0E43}\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}\\LocalServer32\n"
         "    (Default)    REG_SZ    \"C:\\Payload\\MarlowenSvc.exe\"\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}\\ProgID\n"
         "    (Default)    REG_SZ    MarlowenSvc.Agent.1\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}\\TypeLib\n"
         "    (Default)    REG_SZ    {E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}\\"
         "VersionIndependentProgID\n"
         "    (Default)    REG_SZ    MarlowenSvc.Agent\n\n",
         true},
        {"HKLM\\SOFTWARE\\Classes\\AppID\\{3F8C2D71-9A4E-4B06-8E5D-C17A2F9B0E43}",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\AppID\\{3F8C2D71-9A4E-4B06-8E5D-C17A2F9B0E43}\n"
         "    (Default)    REG_SZ    MarlowenSvc\n"
         "    LocalService    REG_SZ    MarlowenSvc\n\n"},
        {std::string(kServices) + "MarlowenSvc",
         "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc\n"
         "    Type    REG_DWORD    0x10\n    Start    REG_DWORD    0x2\n    ErrorControl    REG_DWORD    0x1\n"
         "    ImagePath    REG_EXPAND_SZ    \"C:\\Payload\\MarlowenSvc.exe\"\n"
         "    DisplayName    REG_SZ    Marlowen Backup Agent\n    ObjectName    REG_SZ    LocalSystem\n\n"},
        {"HKLM\\SOFTWARE\\Glaverin\\Marlowen\\Agent",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Glaverin\\Marlowen\\Agent\n    Language    REG_SZ    fr\n\n", true},
        {"HKLM\\SOFTWARE\\Glaverin", ""}},
       {},
       {},
       {"payload MarlowenSvc registered COM class {A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95} \"C:\\Payload\\MarlowenSvc.exe\"",
        "payload MarlowenSvc registered service MarlowenSvc \"C:\\Payload\\MarlowenSvc.exe\"",
        "payload MarlowenSvc language fr"}},
      {"agent_unregisters_everything_it_registered",
       {{"MarlowenSvc", {"/regserver"}, 0},
        {"MarlowenSvc", {"/service"}, 0},
        {"MarlowenSvc", {"/lang", "de"}, 0},
        {"MarlowenSvc", {"/unregserver"}, 0},
        {"MarlowenSvc", {"/unregserver"}, 0}},
       {{"HKLM\\SOFTWARE\\Classes\\CLSID\\{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}", "", true},
        {"HKLM\\SOFTWARE\\Classes\\AppID\\{3F8C2D71-9A4E-4B06-8E5D-C17A2F9B0E43}", ""},
        {"HKLM\\SOFTWARE\\Classes\\MarlowenSvc.Agent", ""},
        {std::string(kServices) + "MarlowenSvc", ""},
        {"HKLM\\SOFTWARE\\Glaverin\\Marlowen\\Agent", "", true}},
       {},
       {},
       {}},
      {"writer_service_registers_starts_stops_and_goes",
       {{"x64/Tidewrit", {"/Service"}, 0},
        {"../Windows/System32/net", {"start", "TIDEWRIT"}, 0},
        {"../Windows/System32/net", {"stop", "TIDEWRIT"}, 0},
        {"x64/Tidewrit", {"/Unregister"}, 0},
        {"x64/Tidewrit", {"/Unregister"}, 1060},
        {"../Windows/System32/net", {"start", "TIDEWRIT"}, 2}},
       {{std::string(kServices) + "TIDEWRIT", ""}},
       {},
       {},
       {"payload Tidewrit registered service TIDEWRIT \"C:\\Payload\\x64\\Tidewrit.exe\"",
        "payload Tidewrit service running", "service-start TIDEWRIT", "payload Tidewrit service stopped",
        "service-stop TIDEWRIT", "payload Tidewrit removed service TIDEWRIT"}},
      {"service_ended_by_taskkill_is_stopped",
       {{"x64/Tidewrit", {"/Service"}, 0},
        {"../Windows/System32/net", {"start", "TIDEWRIT"}, 0},
        {"../Windows/System32/taskkill", {"/IM", "Tidewrit.exe", "/F"}, 0},
        {"../Windows/System32/net", {"stop", "TIDEWRIT"}, 2},
        {"../Windows/System32/net", {"start", "TIDEWRIT"}, 0},
        {"../Windows/System32/net", {"stop", "TIDEWRIT"}, 0}},
       {},
       {},
       {},
       {"payload Tidewrit registered service TIDEWRIT \"C:\\Payload\\x64\\Tidewrit.exe\"",
        "payload Tidewrit service running", "service-start TIDEWRIT", "payload Tidewrit service running",
        "service-start TIDEWRIT", "payload Tidewrit service stopped", "service-stop TIDEWRIT"}},
      {"service_program_from_a_console_cannot_connect",
       {{"x64/Tidewrit", {}, 1063}, {"MarlowenSvc", {}, 1063}, {"Lumenfall", {}, 1063}},
       {},
       {},
       {},
       {}},
      {"driver_installer_places_the_driver_and_removes_it",
       {{"x64/qrvinst", {"x64\\qrvvsm.inf"}, 0}},
       {{std::string(kServices) + "qrvvsm",
         "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\qrvvsm\n"
         "    Type    REG_DWORD    0x1\n    Start    REG_DWORD    0x0\n    ErrorControl    REG_DWORD    0x1\n"
         "    ImagePath    REG_EXPAND_SZ    System32\\drivers\\qrvvsm.sys\n"
         "    DisplayName    REG_SZ    Marlowen Volume Snapshot Driver\n    Group    REG_SZ    filter\n\n"}},
       {"Windows/System32/drivers/qrvvsm.sys", "Payload/qrvinst.exe"},
       {},
       {"payload qrvinst installed driver qrvvsm System32\\drivers\\qrvvsm.sys"}},
      {"driver_installer_uninstalls_from_the_installation_folder",
       {{"x64/qrvinst", {"x64\\qrvvsm.inf"}, 0}, {"qrvinst", {"-u"}, 0}, {"qrvinst", {"-u"}, 0}},
       {{std::string(kServices) + "qrvvsm", ""}},
       {},
       {"Windows/System32/drivers/qrvvsm.sys"},
       {}},
      {"driver_installer_without_its_inf_fails",
       {{"x64/qrvinst", {"missing.inf"}, 2}, {"x64/qrvinst", {}, 1}},
       {{std::string(kServices) + "qrvvsm", ""}},
       {},
       {"Windows/System32/drivers/qrvvsm.sys"},
       {}},
      {"image_preparation_service_lifecycle",
       {{"Lumenfall", {"--startup", "auto", "install"}, 0},
        {"Lumenfall", {"start"}, 0},
        {"Lumenfall", {"stop"}, 0},
        {"Lumenfall", {"stop"}, 1062},  // the service is not running
        {"Lumenfall", {"remove"}, 0},
        {"Lumenfall", {"--startup", "sometimes", "install"}, 1}},
       {{std::string(kServices) + "Lumenfall", ""}},
       {"Payload/Lumenfall.cfg"},
       {},
       {"payload Lumenfall installed service Lumenfall startup=auto \"C:\\Payload\\Lumenfall.exe\"",
        "payload Lumenfall service running", "service-start Lumenfall", "payload Lumenfall start service Lumenfall",
        "payload Lumenfall service stopped", "service-stop Lumenfall", "payload Lumenfall stop service Lumenfall",
        "payload Lumenfall removed service Lumenfall"}},
      {"runtime_installer_places_both_manifests",
       {{"vcredist_x86", {"/q"}, 0}, {"vcredist_x86", {"/passive"}, 1}},
       {},
       {"Windows/winsxs/Manifests/x86_microsoft.vc90.crt_1fc8b3b9a1e18e3b_9.0.30729.6161_none_50934f2ebcb7eb57.manifest",
        "Windows/winsxs/Manifests/x86_microsoft.vc90.mfc_1fc8b3b9a1e18e3b_9.0.30729.6161_none_4bf7e3e2bf9ada4c.manifest"},
       {},
       {"payload vcredist_x86 installed Microsoft.VC90.CRT and Microsoft.VC90.MFC 9.0.30729.6161"}},
      {"type_library_registers_and_unregisters",
       {{"regtlibv12", {"_MarlowenSvc.tlb"}, 0}},
       {{"HKLM\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\\1.0\n"
         "    (Default)    REG_SZ    MarlowenSvc 1.0 Type Library\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\\1.0\\0\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\\1.0\\0\\win32\n"
         "    (Default)    REG_SZ    C:\\Payload\\_MarlowenSvc.tlb\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\\1.0\\FLAGS\n"
         "    (Default)    REG_SZ    0\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\\1.0\\HELPDIR\n"
         "    (Default)    REG_SZ    C:\\Payload\n\n"},
        {"HKLM\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}\n"
         "    (Default)    REG_SZ    IMarlowenAgent\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}\\"
         "ProxyStubClsid\n"
         "    (Default)    REG_SZ    {00020424-0000-0000-C000-000000000046}\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}\\"
         "ProxyStubClsid32\n"
         "    (Default)    REG_SZ    {00020424-0000-0000-C000-000000000046}\n\n"
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}\\"
         "TypeLib\n"
         "    (Default)    REG_SZ    {E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}\n    Version    REG_SZ    1.0\n\n",
         true},
        {"HKLM\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}", ""}},
       {},
       {},
       {"payload regtlibv12 registered type library {E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27} 1.0 "
        "C:\\Payload\\_MarlowenSvc.tlb"}},
      {"type_library_unregistration_removes_its_keys",
       {{"regtlibv12", {"_MarlowenSvc.tlb"}, 0}, {"regtlibv12", {"-u", "_MarlowenSvc.tlb"}, 0}, {"regtlibv12", {"-u", "none.tlb"}, 2}},
       {{"HKLM\\SOFTWARE\\Classes\\TypeLib\\{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}", ""},
        {"HKLM\\SOFTWARE\\Classes\\Interface\\{58C0F2E7-4A19-4D3B-B86E-0F7D2C9A1B64}", "", true},
        {"HKLM\\SOFTWARE\\Classes\\Interface\\{9D3A61B5-E07C-4F29-8B14-72C5E0A3D986}", "", true}},
       {},
       {},
       {}},
      {"shadow_copy_helper_leaves_the_service_key_to_the_installer",
       {{"vssins64", {"/i"}, 0}, {"vssins64", {"/u"}, 0}, {"vssins64", {}, 1}},
       {{std::string(kServices) + "VSS\\Providers\\{6B2F0C84-3E57-4A91-B0D8-95C1E7A4F326}", ""}},
       {},
       {},
       {"payload vssins64 registered service VSSINS64 and its provider", "payload vssins64 removed the provider of VSSINS64"}},
      {"mount_wizard_opens_images_that_exist",
       {{"kymntwiz", {"/MOUNT", "C:\\Payload\\_MarlowenSvc.tlb"}, 0},
        {"kymntwiz", {"/QUICKMOUNT", "C:\\Payload\\none.mwf"}, 2},
        {"kymntwiz", {"/OPEN", "C:\\Payload\\none.mwf"}, 1}},
       {},
       {},
       {},
       {"payload kymntwiz mount C:\\Payload\\_MarlowenSvc.tlb"}},
  };
}

class Payloads : public testing::TestWithParam<Case> {};

TEST_P(Payloads, DoWhatTheirSwitchesSay) {
  const Case& c = GetParam();
  Machine machine;
  for (const Step& step : c.steps) {
    std::string args;
    for (const std::string& a : step.args) args += " " + a;
    EXPECT_EQ(machine.Run(step), step.exitCode) << step.program << args;
  }
  for (const KeyCheck& check : c.keys) EXPECT_EQ(machine.Export(check), check.exported) << check.key;
  for (const std::string& file : c.present) EXPECT_TRUE(fs::exists(machine.C(file))) << file;
  for (const std::string& file : c.absent) EXPECT_FALSE(fs::exists(machine.C(file))) << file;
  std::vector<std::string> journal;
  for (const std::string& line : machine.Journal()) {
    if (line.rfind("payload ", 0) == 0 || line.rfind("service-", 0) == 0) journal.push_back(line);
  }
  if (!c.journal.empty()) {
    EXPECT_EQ(journal, c.journal);
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, Payloads, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The index clean-up tool deletes the index files beside it and nothing else.
TEST(PayloadFiles, DeleteIdxDeletesOnlyIndexFiles) {
  Machine machine;
  fs::create_directories(machine.C("Payload/Index"));
  for (const char* name : {"a.idx", "b.IDX", "keep.txt"}) std::ofstream(machine.C("Payload/Index") / name) << "x";
  EXPECT_EQ(machine.Run({"DeleteIDX", {}, 0}), 0);
  EXPECT_FALSE(fs::exists(machine.C("Payload/Index/a.idx")));
  EXPECT_FALSE(fs::exists(machine.C("Payload/Index/b.IDX")));
  EXPECT_TRUE(fs::exists(machine.C("Payload/Index/keep.txt")));
}

// The runtime installer that cannot write the manifests says so with the installer's fatal error.
TEST(PayloadFiles, RuntimeInstallerFailsWhenItCannotWrite) {
  Machine machine;
  fs::remove_all(machine.C("Windows/winsxs"));
  std::ofstream(machine.C("Windows/winsxs")) << "not a folder";
  EXPECT_EQ(machine.Run({"vcredist_x86", {"/q"}, 0}), 1603);
}

}  // namespace
