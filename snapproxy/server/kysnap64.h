// The product's 64-bit snapshot library KYSNAP64.dll as Corvale calls it: its records and the four
// functions, imported at load time. The library lies outside this program; what is declared here is
// the whole of what Corvale relies on.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct KySnapWriterStatus
{
    LONG Phase;
    const WCHAR *WriterName;
    LONG Status;
    HRESULT Failure;
};
static_assert(offsetof(KySnapWriterStatus, WriterName) == 8 && offsetof(KySnapWriterStatus, Status) == 16 &&
              offsetof(KySnapWriterStatus, Failure) == 20);

using KySnapWriterStatusCallback = void (*)(void *context, const KySnapWriterStatus *status);

struct KySnapRequest
{
    uint64_t Size;  // sizeof(KySnapRequest)
    WCHAR *const *VolumeNames;
    uint32_t VolumeCount;
    LONG Method;
    LONG Flags;
    const WCHAR *WriterNamesToExclude;  // null: exclude none
    KySnapWriterStatusCallback Callback;  // null: no status reports
    void *Context;
};
static_assert(sizeof(KySnapRequest) == 56 && offsetof(KySnapRequest, VolumeNames) == 8 &&
              offsetof(KySnapRequest, VolumeCount) == 16 && offsetof(KySnapRequest, Method) == 20 &&
              offsetof(KySnapRequest, Flags) == 24 && offsetof(KySnapRequest, WriterNamesToExclude) == 32 &&
              offsetof(KySnapRequest, Callback) == 40 && offsetof(KySnapRequest, Context) == 48);

struct KySnapSnapshotInfo
{
    uint32_t Size;  // sizeof(KySnapSnapshotInfo), set by the caller
    GUID Id;
    uint32_t Unused;
    int64_t TimeStamp;
};
static_assert(sizeof(KySnapSnapshotInfo) == 32 && offsetof(KySnapSnapshotInfo, Id) == 4 &&
              offsetof(KySnapSnapshotInfo, TimeStamp) == 24);

// The result area of KySnapUnsnap: byte 0 non-zero when the snapshot set terminated correctly.
constexpr size_t KySnapUnsnapResultSize = 32;

// Imported from the DLL on Windows; the simulated machine's library (setup/payloads) is a shared object.
#ifdef _WIN32
#define KYSNAP_IMPORT __declspec(dllimport)
#else
#define KYSNAP_IMPORT
#endif

extern "C" {
KYSNAP_IMPORT int32_t KySnapDoTheSnapIndirect(const KySnapRequest *request, uint64_t *handle);
KYSNAP_IMPORT int32_t KySnapGetSnapshotName(uint64_t handle, int32_t volumeIndex, WCHAR *buffer, uint64_t *length);
KYSNAP_IMPORT int32_t KySnapGetSnapshotNameAndInfo(uint64_t handle, int32_t volumeIndex, WCHAR *buffer,
                                                   uint64_t *length, KySnapSnapshotInfo *info);
KYSNAP_IMPORT int32_t KySnapUnsnap(uint64_t handle, uint8_t success, uint8_t *result);
}
