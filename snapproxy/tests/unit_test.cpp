// Corvale's parts in process: the command-line scan, the registration script's syntax and the
// registrar's register and unregister semantics, the class factory, aggregation, lock counting, the
// conversion of volume names and the references held on the observer (with the stand-in library).
#include "class_factory.h"
#include "command_line.h"
#include "corvale.h"
#include "registrar.h"
#include "registry_script.h"
#include "server_module.h"
#include "standin_files.h"
#include "test_support.h"
#include "volume_names.h"

#include <oleauto.h>

#include <cstdio>

#include <string>
#include <vector>

using corvale::ServerAction;

namespace {

void CommandLines()
{
    const struct { const wchar_t *line; ServerAction expected; } cases[] = {
        {L"\"C:\\Program Files\\Corvale.exe\" /RegServer", ServerAction::Register},
        {L"Corvale.exe -regserver", ServerAction::Register},
        {L"C:\\my-tools\\Corvale.exe /REGSERVER", ServerAction::Register},
        {L"Corvale.exe /UnregServer", ServerAction::Unregister},
        {L"Corvale.exe -unregserver", ServerAction::Unregister},
        {L"Corvale.exe /RegServer extra", ServerAction::Run},
        {L"Corvale.exe /RegServer ", ServerAction::Run},
        {L"Corvale.exe /Automation", ServerAction::Run},
        {L"Corvale.exe /Automation -Embedding", ServerAction::Run},
        {L"Corvale.exe", ServerAction::Run},
    };
    for (const auto &c : cases)
        if (corvale::ScanCommandLine(c.line) != c.expected)
            test::Fail(__LINE__, "command line " + test::Narrow(c.line));
}

void ScriptSyntax()
{
    // Scripts the parser must refuse.
    const wchar_t *malformed[] = {
        L"HKCR { 'unterminated }",
        L"HKCR { Key",
        L"HKCR { Key = s }",
        L"HKCR { Key = d 5 }",
        L"HKXX { Key }",
        L"HKCR { val Name = s x }",
        L"HKCR { Key { val Name } }",
    };
    for (const wchar_t *script : malformed) {
        std::vector<corvale::ScriptRoot> roots;
        if (corvale::ParseRegistryScript(script, roots) != HRESULT_FROM_WIN32(ERROR_BAD_FORMAT))
            test::Fail(__LINE__, "accepted " + test::Narrow(script));
    }

    std::vector<corvale::ScriptRoot> roots;
    CHECK_HR(corvale::ParseRegistryScript(L"HKCU\n{\n\tNoRemove 'it''s' = s 'a ''b'''\n\t{\n\t\tval {N} = s bare\n"
                                          L"\t\tForceRemove Sub\n\t}\n\tPlain\n}\n",
                                          roots),
             S_OK);
    CHECK(roots.size() == 1 && roots[0].root == HKEY_CURRENT_USER && roots[0].keys.size() == 2);
    if (roots.size() == 1 && roots[0].keys.size() == 2) {
        const corvale::ScriptKey &key = roots[0].keys[0];
        CHECK_STR(test::Narrow(key.name), "it's");
        CHECK(key.removal == corvale::KeyRemoval::NoRemove && key.hasDefault);
        CHECK_STR(test::Narrow(key.defaultValue), "a 'b'");
        CHECK(key.values.size() == 1 && key.values[0].name == L"{N}" && key.values[0].data == L"bare");
        CHECK(key.subkeys.size() == 1 && key.subkeys[0].removal == corvale::KeyRemoval::ForceRemove);
        CHECK(roots[0].keys[1].name == L"Plain" && !roots[0].keys[1].hasDefault);
    }

    // A module path cannot change what the script registers, whatever quotes and braces it holds.
    const std::wstring path = L"C:\\it's' } HKLM { 'Evil\\Corvale.exe";
    std::wstring script = corvale::SubstituteModulePath(L"HKCR { Server = s '%MODULE% /Automation' }", path);
    CHECK_HR(corvale::ParseRegistryScript(script, roots), S_OK);
    CHECK(roots.size() == 1 && roots[0].keys.size() == 1);
    if (roots.size() == 1 && roots[0].keys.size() == 1)
        CHECK(roots[0].keys[0].defaultValue == path + L" /Automation");
}

const wchar_t kTestRoot[] = L"Software\\CorvaleUnitTest";

bool KeyExists(const std::wstring &path)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::wstring StringValue(const std::wstring &path, const wchar_t *name)
{
    wchar_t data[256] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<none>";
    return data;
}

void CreateKey(const std::wstring &path)
{
    HKEY key;
    CHECK_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
             ERROR_SUCCESS);
    RegCloseKey(key);
}

void RegisterAndUnregister()
{
    const std::wstring root = kTestRoot;
    const wchar_t *script = L"HKCU { NoRemove Software { NoRemove CorvaleUnitTest {\n"
                            L"  val Shared = s 'named by the script'\n"
                            L"  ForceRemove Forced = s 'forced' { Child = s 'child' }\n"
                            L"  Plain = s 'plain' { val Name = s 'value' }\n"
                            L"} } }";
    // What is there before: a stale subkey of the ForceRemove key, and a key the script does not name.
    CreateKey(root + L"\\Forced\\Stale");
    CreateKey(root + L"\\Other");

    CHECK_HR(corvale::RunRegistryScript(script, corvale::ScriptMode::Register), S_OK);
    CHECK(!KeyExists(root + L"\\Forced\\Stale"));
    CHECK_STR(test::Narrow(StringValue(root + L"\\Forced", nullptr)), "forced");
    CHECK_STR(test::Narrow(StringValue(root + L"\\Forced\\Child", nullptr)), "child");
    CHECK_STR(test::Narrow(StringValue(root + L"\\Plain", nullptr)), "plain");
    CHECK_STR(test::Narrow(StringValue(root + L"\\Plain", L"Name")), "value");
    CHECK_STR(test::Narrow(StringValue(root, L"Shared")), "named by the script");

    // A plain key goes with its whole subtree, even parts the script does not name.
    CreateKey(root + L"\\Plain\\Added");
    CHECK_HR(corvale::RunRegistryScript(script, corvale::ScriptMode::Unregister), S_OK);
    CHECK(!KeyExists(root + L"\\Forced"));
    CHECK(!KeyExists(root + L"\\Plain"));
    CHECK(KeyExists(root + L"\\Other"));
    CHECK_STR(test::Narrow(StringValue(root, L"Shared")), "<none>");
    // Unregistering what is already gone is no failure.
    CHECK_HR(corvale::RunRegistryScript(script, corvale::ScriptMode::Unregister), S_OK);
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
}

bool QuitPosted()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

// An outer object for aggregation: answers IUnknown itself and records what else it is asked.
class Outer final : public IUnknown
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        ++queries;
        if (riid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    int queries = 0;
    ULONG references = 1;
};

void FactoryAndObject()
{
    auto *factory = new corvale::ClassFactory;
    void *object = reinterpret_cast<void *>(1);
    CHECK_HR(factory->QueryInterface(IID_IClassFactory, &object), S_OK);
    factory->Release();
    CHECK_HR(factory->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    CHECK(object == nullptr);
    CHECK_HR(factory->CreateInstance(nullptr, IID_ICorvaleProxy, nullptr), E_POINTER);

    // A server lock alone: released, it ends the server.
    CHECK(!QuitPosted());
    CHECK_HR(factory->LockServer(TRUE), S_OK);
    CHECK(!QuitPosted());
    CHECK_HR(factory->LockServer(FALSE), S_OK);
    CHECK(QuitPosted());

    // An object the caller cannot use is destroyed at once, and that too ends the server.
    object = reinterpret_cast<void *>(1);
    CHECK_HR(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    CHECK(object == nullptr);
    CHECK(QuitPosted());

    ICorvaleProxy *proxy = nullptr;
    CHECK_HR(factory->CreateInstance(nullptr, IID_ICorvaleProxy, reinterpret_cast<void **>(&proxy)), S_OK);
    if (proxy) {
        IDispatch *dispatch = nullptr;
        IUnknown *identity = nullptr;
        CHECK_HR(proxy->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&dispatch)), S_OK);
        CHECK(dispatch == static_cast<IDispatch *>(proxy));
        CHECK_HR(proxy->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity)), S_OK);
        CHECK_HR(proxy->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
        UINT count = 0;
        CHECK_HR(proxy->GetTypeInfoCount(&count), S_OK);
        CHECK_EQ(count, 1u);
        CHECK_HR(proxy->GetTypeInfo(0, 0x409, nullptr), E_POINTER);
        ITypeInfo *info = nullptr;
        CHECK_HR(proxy->GetTypeInfo(1, 0x409, &info), DISP_E_BADINDEX);
        // While the object lives, a server lock taken and released does not end the server.
        CHECK_HR(factory->LockServer(TRUE), S_OK);
        CHECK_HR(factory->LockServer(FALSE), S_OK);
        CHECK(!QuitPosted());
        dispatch->Release();
        identity->Release();
        proxy->Release();
        CHECK(QuitPosted());
    }

    // Aggregated: only IUnknown may be asked for, and the object's interfaces delegate to the outer one.
    Outer outer;
    CHECK_HR(factory->CreateInstance(&outer, IID_ICorvaleProxy, &object), CLASS_E_NOAGGREGATION);
    CHECK(object == nullptr);
    IUnknown *inner = nullptr;
    CHECK_HR(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void **>(&inner)), S_OK);
    if (inner) {
        CHECK(inner != static_cast<IUnknown *>(&outer));
        CHECK_HR(inner->QueryInterface(IID_ICorvaleProxy, reinterpret_cast<void **>(&proxy)), S_OK);
        CHECK_EQ(outer.references, 2ul);  // the inner QueryInterface's reference went to the outer object
        IUnknown *viaProxy = nullptr;
        CHECK_HR(proxy->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&viaProxy)), S_OK);
        CHECK(viaProxy == static_cast<IUnknown *>(&outer));
        CHECK_EQ(outer.queries, 1);
        viaProxy->Release();
        proxy->Release();
        CHECK_EQ(outer.references, 1ul);
        inner->Release();
        CHECK(QuitPosted());
    }
    factory->Release();
}

void VolumeNames()
{
    // Lower bound 1; element 2 is left null, element 3 holds a NUL.
    SAFEARRAYBOUND bound{3, 1};
    SAFEARRAY *array = SafeArrayCreate(VT_BSTR, 1, &bound);
    LONG index = 1;
    BSTR name = SysAllocString(L"C:\\");
    SafeArrayPutElement(array, &index, name);
    SysFreeString(name);
    index = 3;
    name = SysAllocStringLen(L"E:\\\0tail", 7);
    SafeArrayPutElement(array, &index, name);
    SysFreeString(name);

    corvale::VolumeNameList names;
    CHECK_HR(names.Convert(array), S_OK);
    CHECK_EQ(names.Count(), 3u);
    if (names.Count() == 3) {
        CHECK_STR(test::Narrow(names.Names()[0]), "C:\\");
        CHECK_STR(test::Narrow(names.Names()[1]), "");
        CHECK_STR(test::Narrow(names.Names()[2]), "E:\\");
    }
    SafeArrayDestroy(array);

    SAFEARRAY *numbers = SafeArrayCreateVector(VT_I4, 0, 2);
    CHECK_HR(names.Convert(numbers), E_INVALIDARG);
    CHECK(names.Names() == nullptr && names.Count() == 0);
    SafeArrayDestroy(numbers);
}

// An observer that counts its references, to see what the proxy object keeps.
class CountingObserver final : public ICorvaleWriterStatusObserver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICorvaleWriterStatusObserver) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Notify(LONG, BSTR, LONG, HRESULT) override
    {
        ++notifications;
        return S_OK;
    }

    ULONG references = 1;
    int notifications = 0;
};

void PlanLibrary(const char *plan)
{
    CreateDirectoryW(STANDIN_FOLDER, nullptr);
    FILE *file = _wfopen(STANDIN_PLAN, L"wb");
    CHECK(file != nullptr);
    if (file) {
        std::fputs(plan, file);
        std::fclose(file);
    }
}

// The observer is kept from a successful Snap until a later Snap replaces it or the object goes, and
// is let go at once by a Snap that fails.
void ObserverReferences()
{
    ICorvaleProxy *proxy = nullptr;
    auto *factory = new corvale::ClassFactory;
    CHECK_HR(factory->CreateInstance(nullptr, IID_ICorvaleProxy, reinterpret_cast<void **>(&proxy)), S_OK);
    factory->Release();
    if (!proxy)
        return;
    SAFEARRAY *names = SafeArrayCreateVector(VT_BSTR, 0, 1);
    CountingObserver first, second, failed;
    CHAR terminated = 0;

    PlanLibrary("report caller 1 2 0 Writer\n");
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, &first), S_OK);
    CHECK_EQ(first.notifications, 1);
    CHECK(first.references > 1);
    CHECK_HR(proxy->Unsnap(1, &terminated), S_OK);
    CHECK(first.references > 1);  // Unsnap keeps it

    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, &second), S_OK);
    CHECK_EQ(first.references, 1ul);
    CHECK_HR(proxy->Unsnap(1, &terminated), S_OK);

    PlanLibrary("snap 0x80042308 0\n");
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, &failed), 0x80042308);
    CHECK_EQ(failed.references, 1ul);
    CHECK_EQ(second.references, 1ul);  // replaced before the call

    PlanLibrary("");
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, &second), S_OK);
    proxy->Release();
    CHECK_EQ(second.references, 1ul);
    CHECK(QuitPosted());
    SafeArrayDestroy(names);
}

}  // namespace

int main()
{
    test::ExitNonZeroOnCrash();
    CHECK(SUCCEEDED(CoInitialize(nullptr)));
    CHECK_HR(corvale::Module().Init(GetModuleHandleW(nullptr)), S_OK);
    CommandLines();
    ScriptSyntax();
    RegisterAndUnregister();
    FactoryAndObject();
    VolumeNames();
    ObserverReferences();
    corvale::Module().Term();
    CoUninitialize();
    return test::ExitStatus("corvale_unit_test");
}
