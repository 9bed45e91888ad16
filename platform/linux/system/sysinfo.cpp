// Version, processor and WOW64 answers from the machine's settings.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/paths.h>
#include <winhost/windows_releases.h>

#include <unistd.h>

#include <string>

#include "utf16.h"

namespace {

struct VersionFacts {
  int major, minor;
  DWORD build;
  WORD servicePack;
};

VersionFacts MachineVersion() {
  const auto& s = winhost::Settings();
  if (const winhost::WindowsRelease* r = winhost::FindRelease(s.versionMajor, s.versionMinor)) {
    return {r->major, r->minor, r->build, r->servicePack};
  }
  return {s.versionMajor, s.versionMinor, 0, 0};
}

void FillSystemInfo(LPSYSTEM_INFO info, bool amd64) {
  *info = SYSTEM_INFO{};
  info->wProcessorArchitecture = amd64 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
  info->dwPageSize = 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress =
      reinterpret_cast<LPVOID>(amd64 ? static_cast<ULONG_PTR>(0x7FFFFFEFFFFull) : 0x7FFEFFFFu);
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
  info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 32 ? 0xFFFFFFFFu : (1u << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = amd64 ? PROCESSOR_AMD_X8664 : PROCESSOR_INTEL_PENTIUM;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 6;
}

}  // namespace

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const VersionFacts v = MachineVersion();
  const bool extended = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW);
  const DWORD size = info->dwOSVersionInfoSize;
  if (extended) {
    *reinterpret_cast<OSVERSIONINFOEXW*>(info) = OSVERSIONINFOEXW{};
  } else {
    *info = OSVERSIONINFOW{};
  }
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = static_cast<DWORD>(v.major);
  info->dwMinorVersion = static_cast<DWORD>(v.minor);
  info->dwBuildNumber = v.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (v.servicePack) {
    const std::u16string sp = utf16::FromUtf8("Service Pack " + std::to_string(v.servicePack));
    sp.copy(info->szCSDVersion, sp.size());
  }
  if (extended) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = v.servicePack;
    ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
    ex->wProductType = VER_NT_WORKSTATION;
  }
  return TRUE;
}

DWORD WINAPI GetVersion() {
  const VersionFacts v = MachineVersion();
  return static_cast<DWORD>(v.major) | (static_cast<DWORD>(v.minor) << 8) | (v.build << 16);
}

void WINAPI GetSystemInfo(LPSYSTEM_INFO info) { FillSystemInfo(info, winhost::Is64BitProcess()); }

void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO info) { FillSystemInfo(info, winhost::Settings().x64); }

BOOL WINAPI IsWow64Process(HANDLE process, PBOOL wow64) {
  if (!wow64 || process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *wow64 = winhost::IsWow64Process() ? TRUE : FALSE;
  return TRUE;
}

// The saved state is the redirection before the call: null when it was enabled.
BOOL WINAPI Wow64DisableWow64FsRedirection(PVOID* oldValue) {
  if (!oldValue || !winhost::IsWow64Process()) {
    SetLastError(oldValue ? ERROR_INVALID_FUNCTION : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *oldValue = winhost::SetWow64FsRedirection(false) ? nullptr : reinterpret_cast<PVOID>(1);
  return TRUE;
}

BOOL WINAPI Wow64RevertWow64FsRedirection(PVOID oldValue) {
  if (!winhost::IsWow64Process()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  winhost::SetWow64FsRedirection(oldValue == nullptr);
  return TRUE;
}
