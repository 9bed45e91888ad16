#include "proxy_object.h"

#include "server_module.h"
#include "volume_names.h"

#include <oleauto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

namespace corvale {
namespace {

// Bits of the request's Flags that the proxy always sets.
constexpr LONG kAlwaysSetFlags = 0x2 | 0x4;

struct FreeDeleter
{
    void operator()(void *block) const { std::free(block); }
};
using HeapString = std::unique_ptr<WCHAR[], FreeDeleter>;

// A NUL-terminated copy of the whole BSTR.
HeapString CopyString(BSTR text)
{
    UINT length = SysStringLen(text);
    HeapString copy(static_cast<WCHAR *>(std::calloc(length + 1, sizeof(WCHAR))));
    if (copy && length)
        std::memcpy(copy.get(), text, length * sizeof(WCHAR));
    return copy;
}

}  // namespace

HRESULT ProxyObject::Create(IUnknown *outer, REFIID riid, void **object)
{
    auto *created = new (std::nothrow) ProxyObject(outer);
    if (!created)
        return E_OUTOFMEMORY;
    created->identity_.AddRef();
    HRESULT hr = created->identity_.QueryInterface(riid, object);
    created->identity_.Release();
    return hr;
}

ProxyObject::ProxyObject(IUnknown *outer) : identity_(*this), outer_(outer ? outer : &identity_)
{
    Module().Lock();
}

ProxyObject::~ProxyObject()
{
    // A client that goes away without Unsnap releases its set as unsuccessful.
    if (snapshotSet_ != 0)
        KySnapUnsnap(snapshotSet_, 0, nullptr);
    observer_.Clear();
    Module().Unlock();
}

HRESULT ProxyObject::Identity::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *object = static_cast<IUnknown *>(this);
    } else if (riid == IID_ICorvaleProxy || riid == IID_IDispatch) {
        *object = static_cast<ICorvaleProxy *>(&owner_);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    static_cast<IUnknown *>(*object)->AddRef();
    return S_OK;
}

ULONG ProxyObject::Identity::AddRef() { return InterlockedIncrement(&owner_.references_); }

ULONG ProxyObject::Identity::Release()
{
    ULONG remaining = InterlockedDecrement(&owner_.references_);
    if (remaining == 0)
        delete &owner_;
    return remaining;
}

HRESULT ProxyObject::QueryInterface(REFIID riid, void **object) { return outer_->QueryInterface(riid, object); }
ULONG ProxyObject::AddRef() { return outer_->AddRef(); }
ULONG ProxyObject::Release() { return outer_->Release(); }

HRESULT ProxyObject::GetTypeInfoCount(UINT *count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT ProxyObject::GetTypeInfo(UINT index, LCID lcid, ITypeInfo **info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    return Module().ProxyTypeInfo(lcid, info);
}

HRESULT ProxyObject::GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID lcid, DISPID *ids)
{
    ITypeInfo *info = nullptr;
    HRESULT hr = Module().ProxyTypeInfo(lcid, &info);
    if (FAILED(hr))
        return hr;
    hr = info->GetIDsOfNames(names, count, ids);
    info->Release();
    return hr;
}

HRESULT ProxyObject::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS *params, VARIANT *result,
                            EXCEPINFO *exception, UINT *argumentError)
{
    ITypeInfo *info = nullptr;
    HRESULT hr = Module().ProxyTypeInfo(lcid, &info);
    if (FAILED(hr))
        return hr;
    hr = info->Invoke(static_cast<ICorvaleProxy *>(this), id, flags, params, result, exception, argumentError);
    info->Release();
    return hr;
}

HRESULT ProxyObject::Snap(SAFEARRAY *NamesOfVolumesToSnap, LONG Method, LONG Flags, BSTR WriterNamesToExclude,
                          ICorvaleWriterStatusObserver *WSObserver)
{
    if (snapshotSet_ != 0)
        return E_UNEXPECTED;
    if (!NamesOfVolumesToSnap || SafeArrayGetDim(NamesOfVolumesToSnap) != 1)
        return E_INVALIDARG;
    VolumeNameList volumes;
    HRESULT hr = volumes.Convert(NamesOfVolumesToSnap);
    if (FAILED(hr))
        return hr;

    KySnapRequest request{};
    request.Size = sizeof request;
    request.VolumeNames = volumes.Names();
    request.VolumeCount = volumes.Count();
    request.Method = Method;
    request.Flags = Flags | kAlwaysSetFlags;
    HeapString excluded;
    if (WriterNamesToExclude) {
        excluded = CopyString(WriterNamesToExclude);
        if (!excluded)
            return E_OUTOFMEMORY;
        request.WriterNamesToExclude = excluded.get();
    }
    if (WSObserver) {
        observer_.Set(WSObserver);
        request.Callback = &ProxyObject::WriterStatusRelay;
        request.Context = this;
    }

    uint64_t handle = 0;
    auto result = static_cast<HRESULT>(KySnapDoTheSnapIndirect(&request, &handle));
    excluded.reset();
    volumes.Free();
    if (result < 0)
        observer_.Clear();
    else
        snapshotSet_ = handle;
    return result;
}

HRESULT ProxyObject::ReadSnapshotName(LONG volumeIndex, KySnapSnapshotInfo *info, BSTR *name)
{
    uint64_t length = 0;
    auto result = static_cast<HRESULT>(KySnapGetSnapshotName(snapshotSet_, volumeIndex, nullptr, &length));
    if (result != 0)
        return result;
    const uint64_t capacity = length;
    HeapString buffer(static_cast<WCHAR *>(std::calloc(capacity ? capacity : 1, sizeof(WCHAR))));
    if (!buffer)
        return E_OUTOFMEMORY;
    if (info) {
        info->Size = sizeof *info;
        result = KySnapGetSnapshotNameAndInfo(snapshotSet_, volumeIndex, buffer.get(), &length, info);
    } else {
        result = KySnapGetSnapshotName(snapshotSet_, volumeIndex, buffer.get(), &length);
    }
    if (result != 0)
        return result;
    // The name ends at its first NUL, and never beyond the buffer whatever length came back.
    size_t units = wcsnlen(buffer.get(), static_cast<size_t>(std::min(length, capacity)));
    *name = SysAllocStringLen(buffer.get(), static_cast<UINT>(units));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT ProxyObject::GetSnapShotName(LONG VolumeIndex, BSTR *oName)
{
    if (!oName)
        return E_POINTER;
    if (snapshotSet_ == 0)
        return E_UNEXPECTED;
    return ReadSnapshotName(VolumeIndex, nullptr, oName);
}

HRESULT ProxyObject::GetSnapShotNameAndInfo(LONG VolumeIndex, BSTR *oName, GUID *oGuid, LONGLONG *oTimeStamp)
{
    if (!oName || !oGuid || !oTimeStamp)
        return E_POINTER;
    if (snapshotSet_ == 0)
        return E_UNEXPECTED;
    KySnapSnapshotInfo info{};
    HRESULT hr = ReadSnapshotName(VolumeIndex, &info, oName);
    if (FAILED(hr))
        return hr;
    *oGuid = info.Id;
    *oTimeStamp = info.TimeStamp;
    return S_OK;
}

HRESULT ProxyObject::Unsnap(CHAR IsSuccess, CHAR *oIsSnapshotTerminatedOk)
{
    if (!oIsSnapshotTerminatedOk)
        return E_POINTER;
    if (snapshotSet_ == 0)
        return E_UNEXPECTED;
    uint8_t outcome[KySnapUnsnapResultSize] = {};
    auto result = static_cast<HRESULT>(KySnapUnsnap(snapshotSet_, IsSuccess ? 1 : 0, outcome));
    if (result != 0)
        return result;
    *oIsSnapshotTerminatedOk = outcome[0] ? 1 : 0;
    snapshotSet_ = 0;
    return S_OK;
}

void ProxyObject::WriterStatusRelay(void *context, const KySnapWriterStatus *status)
{
    auto *self = static_cast<ProxyObject *>(context);
    if (!self->observer_.Held())
        return;
    BSTR writerName = SysAllocString(status->WriterName);
    if (!writerName)
        return;
    self->observer_.Notify(status->Phase, writerName, status->Status, status->Failure);
    SysFreeString(writerName);
}

}  // namespace corvale
