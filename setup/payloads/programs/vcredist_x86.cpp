// vcredist_x86.exe stands in for the compiler vendor's version 9 runtime installer. With /q (and
// without: it has no window) it places the manifests of the runtime and MFC assemblies into
// %windir%\winsxs\Manifests, where programs and installers look for them. Exits with 1603, the
// installer's "fatal error", when it cannot.
#include "payload.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "vcredist_x86";
constexpr int kInstallFailure = 1603;

const struct {
  const WCHAR* file;
  const char* name;
} kAssemblies[] = {
    {WSTR("x86_microsoft.vc90.crt_1fc8b3b9a1e18e3b_9.0.30729.6161_none_50934f2ebcb7eb57.manifest"), "Microsoft.VC90.CRT"},
    {WSTR("x86_microsoft.vc90.mfc_1fc8b3b9a1e18e3b_9.0.30729.6161_none_4bf7e3e2bf9ada4c.manifest"), "Microsoft.VC90.MFC"},
};

std::string Manifest(const char* name) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                     "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
                     "  <assemblyIdentity type=\"win32\" name=\"") +
         name +
         "\" version=\"9.0.30729.6161\" processorArchitecture=\"x86\" "
         "publicKeyToken=\"1fc8b3b9a1e18e3b\"/>\r\n</assembly>\r\n";
}

}  // namespace

int Main() {
  for (const String& arg : Arguments()) {
    if (!Same(arg, WSTR("/q"))) {
      Say(kProgram, WSTR("usage: vcredist_x86.exe [/q]"));
      return 1;
    }
  }
  const String windows = Variable(WSTR("windir"));
  String folder = windows + WSTR("\\winsxs");
  CreateDirectoryW(folder.c_str(), nullptr);
  folder += WSTR("\\Manifests");
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const auto& assembly : kAssemblies) {
    const String path = folder + WSTR("\\") + assembly.file;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;  // installed already
    if (windows.empty() || !WriteWholeFile(path, Manifest(assembly.name))) {
      Fail(kProgram, WSTR("cannot write ") + path, GetLastError());
      return kInstallFailure;
    }
  }
  Journal(kProgram, WSTR("installed Microsoft.VC90.CRT and Microsoft.VC90.MFC 9.0.30729.6161"));
  return 0;
}
