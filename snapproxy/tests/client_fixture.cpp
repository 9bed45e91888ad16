#include "client_fixture.h"

#include "run_program.h"
#include "standin_files.h"
#include "test_support.h"

#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fixture {

long RunCorvale(const std::wstring &arguments)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L'\\') + 1);
    const winsupport::Ending ending = winsupport::RunAndWait(L"\"" + folder + L"Corvale.exe\" " + arguments);
    return ending.started ? static_cast<long>(ending.exitCode) : -1;
}

void RegisterCorvale()
{
    CHECK_EQ(RunCorvale(L"/RegServer"), 0L);
    // The client's platform: a 32-bit client's marshaller reads the path registered for win32.
    const std::wstring platform = sizeof(void *) == 8 ? L"win64" : L"win32";
    const std::wstring version = L"TypeLib\\{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}\\1.0";
    wchar_t path[MAX_PATH];
    LONG size = sizeof path;
    CHECK_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, (version + L"\\409\\" + platform).c_str(), path, &size), ERROR_SUCCESS);
    CHECK_EQ(RegSetValueW(HKEY_CLASSES_ROOT, (version + L"\\0\\" + platform).c_str(), REG_SZ, path,
                          static_cast<DWORD>(wcslen(path) * sizeof(wchar_t))),
             ERROR_SUCCESS);
}

ICorvaleProxy *CreateProxy()
{
    ICorvaleProxy *proxy = nullptr;
    CHECK_HR(CoCreateInstance(CLSID_CORVALEProxy, nullptr, CLSCTX_LOCAL_SERVER, IID_ICorvaleProxy,
                              reinterpret_cast<void **>(&proxy)),
             S_OK);
    return proxy;
}

void Plan(const std::string &plan)
{
    CreateDirectoryW(STANDIN_FOLDER, nullptr);
    DeleteFileW(STANDIN_CALLS);
    FILE *file = _wfopen(STANDIN_PLAN, L"wb");
    CHECK(file != nullptr);
    if (file) {
        std::fputs(plan.c_str(), file);
        std::fclose(file);
    }
}

std::vector<std::string> CallsWithProcessIds()
{
    std::vector<std::string> calls;
    std::ifstream record(STANDIN_CALLS);
    for (std::string line; std::getline(record, line);)
        calls.push_back(line);
    return calls;
}

std::vector<std::string> Calls()
{
    std::vector<std::string> calls = CallsWithProcessIds();
    for (std::string &call : calls)
        call.erase(0, call.find(' ') + 1);
    return calls;
}

DWORD ProcessOfCall(const std::string &function)
{
    for (const std::string &call : CallsWithProcessIds()) {
        std::istringstream in(call);
        unsigned long pid = 0;
        std::string name;
        if (in >> pid >> name && name == function)
            return pid;
    }
    return 0;
}

SAFEARRAY *BstrArray(const std::vector<std::wstring> &names, LONG lower)
{
    SAFEARRAYBOUND bound{static_cast<ULONG>(names.size()), lower};
    SAFEARRAY *array = SafeArrayCreate(VT_BSTR, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        LONG index = lower + i;
        BSTR name = SysAllocStringLen(names[i].data(), static_cast<UINT>(names[i].size()));
        SafeArrayPutElement(array, &index, name);
        SysFreeString(name);
    }
    return array;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string joined;
    for (const std::string &line : lines)
        joined += line + "\n";
    return joined;
}

HRESULT Observer::QueryInterface(REFIID riid, void **object)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICorvaleWriterStatusObserver) {
        *object = static_cast<ICorvaleWriterStatusObserver *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Observer::AddRef() { return InterlockedIncrement(&references_); }

ULONG Observer::Release()
{
    ULONG remaining = InterlockedDecrement(&references_);
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT Observer::GetTypeInfoCount(UINT *count)
{
    *count = 0;
    return S_OK;
}
HRESULT Observer::GetTypeInfo(UINT, LCID, ITypeInfo **) { return E_NOTIMPL; }
HRESULT Observer::GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) { return E_NOTIMPL; }
HRESULT Observer::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *)
{
    return E_NOTIMPL;
}

HRESULT Observer::Notify(LONG Phase, BSTR WriterName, LONG Status, HRESULT hResultFailure)
{
    notifications.push_back("phase=" + std::to_string(Phase) + " writer=[" +
                            test::Narrow(std::wstring(WriterName, SysStringLen(WriterName))) +
                            "] status=" + std::to_string(Status) + " failure=" + test::Hex(hResultFailure));
    return S_OK;
}

}  // namespace fixture
