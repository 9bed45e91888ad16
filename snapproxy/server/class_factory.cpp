#include "class_factory.h"

#include "proxy_object.h"
#include "server_module.h"

namespace corvale {

HRESULT ClassFactory::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory *>(this);
    AddRef();
    return S_OK;
}

ULONG ClassFactory::AddRef() { return InterlockedIncrement(&references_); }

ULONG ClassFactory::Release()
{
    ULONG remaining = InterlockedDecrement(&references_);
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT ClassFactory::CreateInstance(IUnknown *outer, REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregated object can only be asked for its own IUnknown.
    if (outer && riid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    return ProxyObject::Create(outer, riid, object);
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        Module().Lock();
    else
        Module().Unlock();
    return S_OK;
}

}  // namespace corvale
