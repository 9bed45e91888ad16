#include "server_module.h"

#include "corvale.h"

namespace corvale {

ServerModule &Module()
{
    static ServerModule module;
    return module;
}

HRESULT ServerModule::Init(HINSTANCE instance)
{
    instance_ = instance;
    lockCount_ = 0;
    if (!InitializeCriticalSectionEx(&typeInfoLock_, 0, 0))
        return HRESULT_FROM_WIN32(GetLastError());
    lockReady_ = true;
    return S_OK;
}

void ServerModule::Term()
{
    if (typeInfo_) {
        typeInfo_->Release();
        typeInfo_ = nullptr;
    }
    if (lockReady_) {
        DeleteCriticalSection(&typeInfoLock_);
        lockReady_ = false;
    }
}

void ServerModule::Lock() { InterlockedIncrement(&lockCount_); }

void ServerModule::Unlock()
{
    if (InterlockedDecrement(&lockCount_) == 0)
        PostQuitMessage(0);
}

HRESULT ServerModule::ProxyTypeInfo(LCID lcid, ITypeInfo **info)
{
    HRESULT hr = S_OK;
    EnterCriticalSection(&typeInfoLock_);
    if (!typeInfo_) {
        ITypeLib *library = nullptr;
        hr = LoadRegTypeLib(LIBID_CORVALELib, 1, 0, lcid, &library);
        if (SUCCEEDED(hr)) {
            hr = library->GetTypeInfoOfGuid(IID_ICorvaleProxy, &typeInfo_);
            library->Release();
        }
    }
    if (SUCCEEDED(hr)) {
        typeInfo_->AddRef();
        *info = typeInfo_;
    }
    LeaveCriticalSection(&typeInfoLock_);
    return hr;
}

}  // namespace corvale
