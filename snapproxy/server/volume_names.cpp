#include "volume_names.h"

#include <oleauto.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace corvale {

HRESULT VolumeNameList::Convert(SAFEARRAY *array)
{
    Free();
    VARTYPE type = VT_EMPTY;
    HRESULT hr = SafeArrayGetVartype(array, &type);
    if (FAILED(hr))
        return hr;
    if (type != VT_BSTR)
        return E_INVALIDARG;
    LONG lower = 0, upper = 0;
    if (FAILED(hr = SafeArrayGetLBound(array, 1, &lower)) || FAILED(hr = SafeArrayGetUBound(array, 1, &upper)))
        return hr;
    size_t count = upper >= lower ? static_cast<size_t>(static_cast<int64_t>(upper) - lower + 1) : 0;
    block_ = static_cast<void **>(std::calloc(count + 1, sizeof(void *)));
    if (!block_)
        return E_OUTOFMEMORY;
    BSTR *elements = nullptr;
    if (FAILED(hr = SafeArrayAccessData(array, reinterpret_cast<void **>(&elements)))) {
        Free();
        return hr;
    }
    for (size_t i = 0; i < count; ++i) {
        BSTR element = elements[i];
        size_t length = element ? wcsnlen(element, SysStringLen(element)) : 0;
        auto *name = static_cast<WCHAR *>(std::calloc(length + 1, sizeof(WCHAR)));
        if (!name)
            break;
        if (length)
            std::memcpy(name, element, length * sizeof(WCHAR));
        block_[i + 1] = name;
        block_[0] = reinterpret_cast<void *>(i + 1);
    }
    hr = SafeArrayUnaccessData(array);
    if (Converted() != count)
        hr = E_OUTOFMEMORY;
    if (FAILED(hr))
        Free();
    return hr;
}

void VolumeNameList::Free()
{
    if (!block_)
        return;
    for (size_t i = 0; i < Converted(); ++i)
        std::free(block_[i + 1]);
    std::free(block_);
    block_ = nullptr;
}

}  // namespace corvale
