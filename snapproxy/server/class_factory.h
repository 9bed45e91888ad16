// The class object of CORVALEProxy. It holds no server lock of its own: COM holds it while it is
// registered, and LockServer is how a client keeps the server alive without an object.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace corvale {

class ClassFactory final : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID riid, void **object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    LONG references_ = 1;
};

}  // namespace corvale
