// The state of the server process: its instance, the lock count that keeps it alive, and the type
// information behind the proxy object's IDispatch, loaded on first use.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace corvale {

class ServerModule
{
public:
    HRESULT Init(HINSTANCE instance);
    // Releases the cached type information.
    void Term();

    HINSTANCE Instance() const { return instance_; }

    // ServerLockCount: live proxy objects plus server locks taken through IClassFactory::LockServer.
    // The decrement that brings it to 0 posts the quit message that ends the server's message loop.
    void Lock();
    void Unlock();

    // The type information of ICorvaleProxy from the registered type library, loaded on first use.
    HRESULT ProxyTypeInfo(LCID lcid, ITypeInfo **info);

private:
    HINSTANCE instance_ = nullptr;
    LONG lockCount_ = 0;
    bool lockReady_ = false;
    CRITICAL_SECTION typeInfoLock_{};
    ITypeInfo *typeInfo_ = nullptr;
};

ServerModule &Module();

}  // namespace corvale
