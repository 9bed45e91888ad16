// kysnap64.dll on the simulated machine: the product's 64-bit snapshot library with the four entry
// points Corvale imports (snapproxy/server/kysnap64.h). The machine has no volume shadow copies, and
// no COM through which a client could reach the library, so every call answers that snapshots are
// not supported there. The Windows builds carry the recording stand-in of snapproxy/tests instead.
#include <windows.h>

#include <cstdint>

#include "kysnap64.h"

namespace {

const int32_t kNotSupported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

}  // namespace

extern "C" {

int32_t KySnapDoTheSnapIndirect(const KySnapRequest*, uint64_t*) {
  return kNotSupported;
}

int32_t KySnapGetSnapshotName(uint64_t, int32_t, WCHAR*, uint64_t*) {
  return kNotSupported;
}

int32_t KySnapGetSnapshotNameAndInfo(uint64_t, int32_t, WCHAR*, uint64_t*, KySnapSnapshotInfo*) {
  return kNotSupported;
}

int32_t KySnapUnsnap(uint64_t, uint8_t, uint8_t*) { return kNotSupported; }
}
