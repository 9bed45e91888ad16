// corvale-snap: takes a snapshot set of volumes through CORVALEProxy, prints each snapshot's name, id
// and time stamp and the writer status reports, and releases the set. It is what a 32-bit client of
// Corvale does, built from the type library's interface definition.
//
//   corvale-snap [/method N] [/flags N] [/exclude WRITERS] [/unsuccessful] VOLUME...
//
// /unsuccessful releases the set as unsuccessful. Exit code 0 when every call succeeded, 1 otherwise, 2 for a bad command line.
#include "corvale.h"

#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

class PrintingObserver final : public ICorvaleWriterStatusObserver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICorvaleWriterStatusObserver) {
            *object = static_cast<ICorvaleWriterStatusObserver *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as the program: the counts only keep COM's bookkeeping.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Notify(LONG Phase, BSTR WriterName, LONG Status, HRESULT hResultFailure) override
    {
        std::wprintf(L"writer %ls: phase %ld, status %ld, failure 0x%08lx\n", WriterName ? WriterName : L"",
                     static_cast<long>(Phase), static_cast<long>(Status), static_cast<unsigned long>(hResultFailure));
        return S_OK;
    }
};

int Failed(const wchar_t *call, HRESULT hr)
{
    std::fwprintf(stderr, L"corvale-snap: %ls failed: 0x%08lx\n", call, static_cast<unsigned long>(hr));
    return 1;
}

int Usage()
{
    std::fwprintf(stderr, L"usage: corvale-snap [/method N] [/flags N] [/exclude WRITERS] [/unsuccessful] VOLUME...\n");
    return 2;
}

int Snap(LONG method, LONG flags, const wchar_t *exclude, bool success, const std::vector<std::wstring> &volumes)
{
    ICorvaleProxy *proxy = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_CORVALEProxy, nullptr, CLSCTX_LOCAL_SERVER, IID_ICorvaleProxy,
                                  reinterpret_cast<void **>(&proxy));
    if (FAILED(hr))
        return Failed(L"creating CORVALEProxy", hr);

    SAFEARRAY *names = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(volumes.size()));
    for (LONG i = 0; names && i < static_cast<LONG>(volumes.size()); ++i) {
        BSTR name = SysAllocString(volumes[i].c_str());
        SafeArrayPutElement(names, &i, name);
        SysFreeString(name);
    }
    BSTR excluded = exclude ? SysAllocString(exclude) : nullptr;
    static PrintingObserver observer;  // COM may still release it after Snap has returned
    hr = proxy->Snap(names, method, flags, excluded, &observer);
    SysFreeString(excluded);
    SafeArrayDestroy(names);
    if (FAILED(hr)) {
        proxy->Release();
        return Failed(L"Snap", hr);
    }

    int result = 0;
    for (LONG i = 0; i < static_cast<LONG>(volumes.size()); ++i) {
        BSTR name = nullptr;
        GUID id{};
        LONGLONG timeStamp = 0;
        hr = proxy->GetSnapShotNameAndInfo(i, &name, &id, &timeStamp);
        if (FAILED(hr)) {
            result = Failed(L"GetSnapShotNameAndInfo", hr);
            break;
        }
        wchar_t idText[40] = L"";
        StringFromGUID2(id, idText, 40);
        std::wprintf(L"%ls: %ls %ls %lld\n", volumes[i].c_str(), name ? name : L"", idText,
                     static_cast<long long>(timeStamp));
        SysFreeString(name);
    }
    CHAR terminated = 0;
    hr = proxy->Unsnap(success ? 1 : 0, &terminated);
    if (FAILED(hr))
        result = Failed(L"Unsnap", hr);
    else
        std::wprintf(L"snapshot set %ls\n", terminated ? L"terminated correctly" : L"not terminated correctly");
    proxy->Release();
    return result;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    LONG method = 0, flags = 0;
    const wchar_t *exclude = nullptr;
    bool success = true;
    std::vector<std::wstring> volumes;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (_wcsicmp(argument.c_str(), L"/method") == 0 && hasValue)
            method = std::wcstol(argv[++i], nullptr, 0);
        else if (_wcsicmp(argument.c_str(), L"/flags") == 0 && hasValue)
            flags = std::wcstol(argv[++i], nullptr, 0);
        else if (_wcsicmp(argument.c_str(), L"/exclude") == 0 && hasValue)
            exclude = argv[++i];
        else if (_wcsicmp(argument.c_str(), L"/unsuccessful") == 0)
            success = false;
        else if (argument.empty() || argument[0] == L'/')
            return Usage();
        else
            volumes.push_back(argument);
    }
    if (volumes.empty())
        return Usage();
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int result = Snap(method, flags, exclude, success, volumes);
    CoUninitialize();
    return result;
}
