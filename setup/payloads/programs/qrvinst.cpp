// qrvinst.exe stands in for the snapshot driver package's installer.
//   qrvinst.exe FILE.inf   installs the driver the INF describes: copies the files of its CopyFiles
//                          sections into the drivers folder and registers the kernel driver service of
//                          its AddService line; then keeps a copy of itself in the installation folder
//                          (the parent of its own), from which the uninstaller runs it
//   qrvinst.exe -u         removes the driver qrvvsm: its service, its file in the drivers folder and
//                          the package's entry in the list of installed programs
#include "inf_file.h"
#include "services.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "qrvinst";
const WCHAR* const kDriver = WSTR("qrvvsm");
// The package's entry, which the setup engine makes for it at installation.
const WCHAR* const kPackageEntry =
    WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4B1E9D27-53A6-4F88-9C2D-7A0E61F3B5C4}");

// %SystemRoot%\System32\drivers, the real one also for a 32-bit program on 64-bit Windows.
String DriversFolder() { return Variable(WSTR("SystemRoot")) + WSTR("\\System32\\drivers"); }

class RedirectionOff {
 public:
  RedirectionOff() { Wow64DisableWow64FsRedirection(&old_); }
  ~RedirectionOff() { Wow64RevertWow64FsRedirection(old_); }

 private:
  PVOID old_ = nullptr;
};

int Install(const String& infPath) {
  InfFile inf;
  if (!inf.Load(infPath)) return Fail(kProgram, WSTR("cannot read ") + infPath, GetLastError());
  const String folder = infPath.find_last_of(WSTR("\\/")) == String::npos
                            ? String(WSTR("."))
                            : infPath.substr(0, infPath.find_last_of(WSTR("\\/")));
  {
    RedirectionOff redirection;
    for (const String& section : inf.List(WSTR("DefaultInstall.NT"), WSTR("CopyFiles"))) {
      for (const String& file : inf.Lines(section)) {
        const String target = DriversFolder() + WSTR("\\") + file;
        if (!CopyFileW((folder + WSTR("\\") + file).c_str(), target.c_str(), FALSE)) {
          return Fail(kProgram, WSTR("cannot copy ") + file + WSTR(" to ") + target, GetLastError());
        }
      }
    }
  }
  const std::vector<String> add = inf.List(WSTR("DefaultInstall.NT.Services"), WSTR("AddService"));
  if (add.size() < 3) return Fail(kProgram, WSTR("no AddService line in ") + infPath, ERROR_INVALID_DATA);
  const String& section = add[2];
  String binary = inf.Get(section, WSTR("ServiceBinary"));
  if (binary.rfind(WSTR("%12%\\"), 0) == 0) binary = WSTR("System32\\drivers\\") + binary.substr(5);
  const Service service{add[0],
                        inf.Get(section, WSTR("DisplayName")),
                        binary,
                        inf.Number(section, WSTR("ServiceType")),
                        inf.Number(section, WSTR("StartType")),
                        inf.Number(section, WSTR("ErrorControl")),
                        inf.Get(section, WSTR("LoadOrderGroup"))};
  if (const DWORD error = RegisterService(service)) {
    return Fail(kProgram, WSTR("cannot register the driver ") + service.name, error);
  }
  const String self = ModulePath();
  const String folderOfSelf = ModuleFolder();
  const String kept = folderOfSelf.substr(0, folderOfSelf.find_last_of(WSTR("\\/"))) + WSTR("\\qrvinst.exe");
  if (!CopyFileW(self.c_str(), kept.c_str(), FALSE)) return Fail(kProgram, WSTR("cannot keep a copy in ") + kept, GetLastError());
  Journal(kProgram, WSTR("installed driver ") + service.name + WSTR(" ") + binary);
  return 0;
}

int Uninstall() {
  const DWORD error = RemoveService(kDriver);
  if (error && error != ERROR_SERVICE_DOES_NOT_EXIST) return Fail(kProgram, WSTR("cannot remove the driver"), error);
  RedirectionOff redirection;
  const String file = DriversFolder() + WSTR("\\qrvvsm.sys");
  if (!DeleteFileW(file.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return Fail(kProgram, WSTR("cannot delete ") + file, GetLastError());
  }
  if (const LSTATUS error = DeleteTree(HKEY_LOCAL_MACHINE, kPackageEntry)) {
    return Fail(kProgram, WSTR("cannot delete the package's entry"), DWORD(error));
  }
  Journal(kProgram, WSTR("removed driver qrvvsm"));
  return 0;
}

}  // namespace

int Main() {
  const std::vector<String> args = Arguments();
  if (args.size() == 1 && Same(args[0], WSTR("-u"))) return Uninstall();
  if (args.size() == 1 && args[0].size() > 4 && Same(View(args[0]).substr(args[0].size() - 4), WSTR(".inf"))) {
    return Install(args[0]);
  }
  Say(kProgram, WSTR("usage: qrvinst.exe FILE.inf | -u"));
  return 1;
}
