// What the out-of-process tests share: registering Corvale, creating CORVALEProxy through COM, the
// stand-in library's plan and call record, and a writer status observer that records what it is told.
#pragma once

#include "corvale.h"

#include <windows.h>

#include <string>
#include <vector>

namespace fixture {

// Runs "Corvale.exe ARGUMENTS" from this program's folder and returns its exit code (-1 if it could
// not run).
long RunCorvale(const std::wstring &arguments);

// Registers Corvale and, for Wine only, the type library's path for the client's platform (win64 or
// win32) once more under the neutral locale: Wine's type-library marshaller looks for the path only
// there, and the library is registered for 0x409.
void RegisterCorvale();

// CoCreateInstance(CLSID_CORVALEProxy, CLSCTX_LOCAL_SERVER); null (and a failed check) on failure.
ICorvaleProxy *CreateProxy();

// Replaces the stand-in's plan and empties its call record.
void Plan(const std::string &plan);
// The recorded calls without their process ids, or with them.
std::vector<std::string> Calls();
std::vector<std::string> CallsWithProcessIds();
// The process id of the first recorded call of the given function, 0 if there is none.
DWORD ProcessOfCall(const std::string &function);

// A one-dimensional SAFEARRAY of BSTR (the strings may hold NULs) with the given lower bound.
SAFEARRAY *BstrArray(const std::vector<std::wstring> &names, LONG lower = 0);

std::string Joined(const std::vector<std::string> &lines);

class Observer final : public ICorvaleWriterStatusObserver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override;
    HRESULT STDMETHODCALLTYPE Notify(LONG Phase, BSTR WriterName, LONG Status, HRESULT hResultFailure) override;

    // One line a Notify: "phase=P writer=[NAME] status=S failure=0xF".
    std::vector<std::string> notifications;

private:
    ~Observer() = default;  // COM may hold references after the test is done: lives until the last goes

    LONG references_ = 1;
};

}  // namespace fixture
