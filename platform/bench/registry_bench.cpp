// Registry round trips per second: each round trip sets a REG_DWORD value and reads it back (two
// simple operations). Platform-neutral: the Linux build runs on a simulated machine, the Windows build
// on the real registry (under wine64 here), so the two can be compared. Run by registry-bench.sh.
//   registry_bench [SECONDS] [NAME]   works in HKCU\Software\WinhostBench\NAME, removed afterwards
#include <windows.h>
#include <shlwapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "utf16.h"
#include "wtext.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  const std::string name = argc > 2 ? argv[2] : "bench";
  const utf16::String path = utf16::FromUtf8("Software\\WinhostBench\\" + name);
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    std::fprintf(stderr, "registry_bench: cannot create the key (error %ld)\n", static_cast<long>(rc));
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  unsigned long roundTrips = 0;
  for (DWORD i = 0; Clock::now() < end; ++i) {
    const utf16::Unit* valueName = (i & 1) ? WSTR("Odd") : WSTR("Even");
    DWORD value = i, read = 0, size = sizeof read, type = 0;
    rc = RegSetValueExW(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    if (rc == ERROR_SUCCESS) rc = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    if (rc != ERROR_SUCCESS || read != i || type != REG_DWORD) {
      std::fprintf(stderr, "registry_bench: round trip %lu failed (error %ld)\n", roundTrips, static_cast<long>(rc));
      return 1;
    }
    ++roundTrips;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  RegCloseKey(key);
  SHDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
  std::printf("%s: %lu round trips in %.2f s: %.0f round trips/s, %.0f operations/s\n", name.c_str(), roundTrips,
              elapsed, roundTrips / elapsed, 2 * roundTrips / elapsed);
  return 0;
}
