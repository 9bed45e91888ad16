// The volume names of a Snap call, converted from a one-dimensional SAFEARRAY of BSTR into the
// NUL-terminated strings that the snapshot library reads. Owns what it allocates.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>

namespace corvale {

class VolumeNameList
{
public:
    VolumeNameList() = default;
    VolumeNameList(const VolumeNameList &) = delete;
    VolumeNameList &operator=(const VolumeNameList &) = delete;
    ~VolumeNameList() { Free(); }

    // E_INVALIDARG when the elements are not BSTR, E_OUTOFMEMORY when a string could not be allocated,
    // or the failure of a SafeArray call. Each name is cut at its first NUL; a null BSTR gives "".
    HRESULT Convert(SAFEARRAY *array);
    void Free();

    WCHAR *const *Names() const { return block_ ? reinterpret_cast<WCHAR *const *>(block_ + 1) : nullptr; }
    uint32_t Count() const { return static_cast<uint32_t>(Converted()); }

private:
    // block_[0] counts the strings converted so far; the strings follow it.
    size_t Converted() const { return block_ ? reinterpret_cast<uintptr_t>(block_[0]) : 0; }

    void **block_ = nullptr;
};

}  // namespace corvale
