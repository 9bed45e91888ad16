// CORVALEProxy: converts each ICorvaleProxy call into one call of the snapshot library and returns
// the library's result unchanged; relays the library's writer status reports to the client's observer.
#pragma once

#include "corvale.h"
#include "kysnap64.h"
#include "writer_status_observer.h"

#include <cstdint>

namespace corvale {

class ProxyObject final : public ICorvaleProxy
{
public:
    // Creates an object (aggregated when outer is given: its interfaces then delegate to outer) and
    // asks it for riid; the object is destroyed again when that fails. Every live object holds a
    // server lock.
    static HRESULT Create(IUnknown *outer, REFIID riid, void **object);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch, served from the registered type library
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo **info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID lcid,
                                            DISPID *ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argumentError) override;

    // ICorvaleProxy
    HRESULT STDMETHODCALLTYPE Snap(SAFEARRAY *NamesOfVolumesToSnap, LONG Method, LONG Flags,
                                   BSTR WriterNamesToExclude, ICorvaleWriterStatusObserver *WSObserver) override;
    HRESULT STDMETHODCALLTYPE GetSnapShotName(LONG VolumeIndex, BSTR *oName) override;
    HRESULT STDMETHODCALLTYPE GetSnapShotNameAndInfo(LONG VolumeIndex, BSTR *oName, GUID *oGuid,
                                                     LONGLONG *oTimeStamp) override;
    HRESULT STDMETHODCALLTYPE Unsnap(CHAR IsSuccess, CHAR *oIsSnapshotTerminatedOk) override;

private:
    // The object's own IUnknown, which owns its life; outer_ points to it when not aggregated.
    class Identity final : public IUnknown
    {
    public:
        explicit Identity(ProxyObject &owner) : owner_(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;

    private:
        ProxyObject &owner_;
    };

    explicit ProxyObject(IUnknown *outer);
    ~ProxyObject();

    // The snapshot name of a volume, with the id and time stamp in info when info is not null.
    HRESULT ReadSnapshotName(LONG volumeIndex, KySnapSnapshotInfo *info, BSTR *name);
    static void WriterStatusRelay(void *context, const KySnapWriterStatus *status);

    Identity identity_;
    IUnknown *outer_;
    LONG references_ = 0;
    uint64_t snapshotSet_ = 0;  // 0: no set held
    WriterStatusObserver observer_;
};

}  // namespace corvale
