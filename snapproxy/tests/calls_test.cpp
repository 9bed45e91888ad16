// CORVALEProxy created out of process through COM, with the stand-in snapshot library behind it:
// what each call hands to the library, what comes back to the client, and the writer status reports.
#include "client_fixture.h"
#include "test_support.h"

#include <oleauto.h>

#include <cstring>
#include <string>
#include <vector>

using fixture::Calls;
using fixture::Joined;
using fixture::Plan;

namespace {

constexpr HRESULT kLibraryFailure = static_cast<HRESULT>(0x80042308);

struct ReleaseOnExit
{
    IUnknown *object;
    ~ReleaseOnExit()
    {
        if (object)
            object->Release();
    }
};

void SnapArgumentsReachTheLibrary()
{
    struct Case
    {
        const char *what;
        std::vector<std::wstring> names;
        LONG lower;
        LONG method, flags;
        const wchar_t *exclude;
        const char *expected;
    };
    const Case cases[] = {
        {"three names, lower bound 1", {L"C:\\", L"D:\\", L"E:\\"}, 1, 5, 0, L"Writer A",
         "snap size=56 count=3 method=5 flags=0x6 names=[C:\\][D:\\][E:\\] exclude=[Writer A] callback=null context=null"},
        {"no names", {}, 0, 0, 1, nullptr,
         "snap size=56 count=0 method=0 flags=0x7 names= exclude=null callback=null context=null"},
        {"a name cut at its NUL", {std::wstring(L"C:\\\0junk", 7), L"D:\\"}, 0, -1, 0x10, L"",
         "snap size=56 count=2 method=-1 flags=0x16 names=[C:\\][D:\\] exclude=[] callback=null context=null"},
    };
    for (const Case &c : cases) {
        std::printf("snap arguments: %s\n", c.what);
        ICorvaleProxy *proxy = fixture::CreateProxy();
        if (!proxy)
            continue;
        ReleaseOnExit release{proxy};
        Plan("");
        SAFEARRAY *names = fixture::BstrArray(c.names, c.lower);
        BSTR exclude = c.exclude ? SysAllocString(c.exclude) : nullptr;
        CHECK_HR(proxy->Snap(names, c.method, c.flags, exclude, nullptr), S_OK);
        CHECK_STR(Joined(Calls()), std::string(c.expected) + "\n");
        SysFreeString(exclude);
        SafeArrayDestroy(names);
    }
}

void MalformedArraysAreRefused()
{
    std::printf("malformed arrays\n");
    ICorvaleProxy *proxy = fixture::CreateProxy();
    if (!proxy)
        return;
    ReleaseOnExit release{proxy};
    Plan("");
    CHECK_HR(proxy->Snap(nullptr, 0, 0, nullptr, nullptr), E_INVALIDARG);

    SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
    SAFEARRAY *twoDimensions = SafeArrayCreate(VT_BSTR, 2, square);
    CHECK_HR(proxy->Snap(twoDimensions, 0, 0, nullptr, nullptr), E_INVALIDARG);
    SafeArrayDestroy(twoDimensions);

    // An array of numbers where strings belong: the marshaller carries it as it is, so the object
    // itself has to refuse it.
    SAFEARRAY *numbers = SafeArrayCreateVector(VT_I4, 0, 2);
    CHECK_HR(proxy->Snap(numbers, 0, 0, nullptr, nullptr), E_INVALIDARG);

    // The same array through IDispatch::Invoke.
    VARIANT arguments[5];
    for (VARIANT &argument : arguments)
        VariantInit(&argument);
    arguments[4].vt = VT_ARRAY | VT_I4;
    arguments[4].parray = numbers;
    arguments[3].vt = VT_I4;
    arguments[2].vt = VT_I4;
    arguments[1].vt = VT_BSTR;
    arguments[0].vt = VT_DISPATCH;
    DISPPARAMS params{arguments, nullptr, 5, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT invoked = proxy->Invoke(1, IID_NULL, 0x409, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    std::printf("  Invoke(Snap) with an array of VT_I4 gave %s\n", test::Hex(invoked).c_str());
    CHECK(invoked == E_INVALIDARG || invoked == DISP_E_TYPEMISMATCH);
    SafeArrayDestroy(numbers);

    CHECK_STR(Joined(Calls()), "");
    // None of that left a set behind.
    SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_OK);
    SafeArrayDestroy(names);
}

void CallsOutOfOrderDoNotReachTheLibrary()
{
    std::printf("calls out of order\n");
    ICorvaleProxy *proxy = fixture::CreateProxy();
    if (!proxy)
        return;
    ReleaseOnExit release{proxy};
    Plan("snap 0 7\n");
    BSTR name = nullptr;
    GUID id{};
    LONGLONG timeStamp = 0;
    CHAR terminated = 0;
    CHECK_HR(proxy->GetSnapShotName(0, &name), E_UNEXPECTED);
    CHECK_HR(proxy->GetSnapShotNameAndInfo(0, &name, &id, &timeStamp), E_UNEXPECTED);
    CHECK_HR(proxy->Unsnap(1, &terminated), E_UNEXPECTED);
    CHECK_STR(Joined(Calls()), "");

    SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_OK);
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), E_UNEXPECTED);
    CHECK_EQ(Calls().size(), size_t{1});
    // After Unsnap the object takes a new set.
    CHECK_HR(proxy->Unsnap(1, &terminated), S_OK);
    CHECK_HR(proxy->GetSnapShotName(0, &name), E_UNEXPECTED);
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_OK);
    CHECK_STR(Joined(Calls()), "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=null context=null\n"
                               "unsnap handle=7 success=1 result=set\n"
                               "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=null context=null\n");
    SafeArrayDestroy(names);
}

void LibraryResultsReachTheClient()
{
    std::printf("library results\n");
    ICorvaleProxy *proxy = fixture::CreateProxy();
    if (!proxy)
        return;
    ReleaseOnExit release{proxy};
    SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
    BSTR name = nullptr;
    GUID id{};
    LONGLONG timeStamp = 0;
    CHAR terminated = 0;

    Plan("snap 0x80042308 5\n");
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), kLibraryFailure);
    CHECK_HR(proxy->GetSnapShotName(0, &name), E_UNEXPECTED);  // the failed Snap holds no set
    // A positive result is no failure: it comes back as it is and the set is held.
    Plan("snap 1 77\n");
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_FALSE);

    Plan("name 0x80042302 0 10 x\n");
    CHECK_HR(proxy->GetSnapShotName(3, &name), 0x80042302);
    Plan("name 0 0x80042303 10 x\n");
    CHECK_HR(proxy->GetSnapShotName(3, &name), 0x80042303);
    Plan("name 0x80042304 0 10 x\n");
    CHECK_HR(proxy->GetSnapShotNameAndInfo(3, &name, &id, &timeStamp), 0x80042304);
    Plan("info 0x80042305 {00000000-0000-0000-0000-000000000000} 0\n");
    CHECK_HR(proxy->GetSnapShotNameAndInfo(3, &name, &id, &timeStamp), 0x80042305);
    Plan("unsnap 0x8004230F 1\n");
    CHECK_HR(proxy->Unsnap(1, &terminated), 0x8004230F);
    // The set is still held, so the client can try again.
    Plan("unsnap 0 1\n");
    CHECK_HR(proxy->Unsnap(0, &terminated), S_OK);
    CHECK_STR(Joined(Calls()), "unsnap handle=77 success=0 result=set\n");
    SafeArrayDestroy(names);
}

void SnapshotNamesAndInfo()
{
    std::printf("snapshot names, ids and time stamps\n");
    ICorvaleProxy *proxy = fixture::CreateProxy();
    if (!proxy)
        return;
    ReleaseOnExit release{proxy};
    SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
    Plan("snap 0 9\n"
         "name 0 0 10 ABCDE\\0junk\n"
         "info 0 {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9} 133000000012345678\n");
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_OK);

    BSTR name = nullptr;
    CHECK_HR(proxy->GetSnapShotName(2, &name), S_OK);
    CHECK_EQ(SysStringLen(name), 5u);
    CHECK_STR(test::Narrow(std::wstring(name, SysStringLen(name))), "ABCDE");
    SysFreeString(name);
    name = nullptr;

    GUID id{};
    LONGLONG timeStamp = 0;
    CHECK_HR(proxy->GetSnapShotNameAndInfo(3, &name, &id, &timeStamp), S_OK);
    CHECK_STR(test::Narrow(std::wstring(name, SysStringLen(name))), "ABCDE");
    const GUID expected = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    CHECK(std::memcmp(&id, &expected, sizeof id) == 0);
    CHECK_EQ(timeStamp, 133000000012345678LL);
    SysFreeString(name);

    CHECK_STR(Joined(Calls()), "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=null context=null\n"
                               "name handle=9 index=2 buffer=null length=0\n"
                               "name handle=9 index=2 buffer=set length=10\n"
                               "name handle=9 index=3 buffer=null length=0\n"
                               "info handle=9 index=3 buffer=set length=10 size=32\n");

    // Unsnap: the success flag as 0 or 1, and byte 0 of the library's result as the out flag.
    struct UnsnapCase
    {
        CHAR isSuccess;
        int terminatedByte;
        const char *expectedCall;
        CHAR expectedOut;
    };
    const UnsnapCase unsnaps[] = {
        {1, 1, "unsnap handle=9 success=1 result=set", 1},
        {0, 0, "unsnap handle=9 success=0 result=set", 0},
        {-3, 0x80, "unsnap handle=9 success=1 result=set", 1},
    };
    bool first = true;
    for (const UnsnapCase &u : unsnaps) {
        Plan("snap 0 9\nunsnap 0 " + std::to_string(u.terminatedByte) + "\n");
        if (!first)
            CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_OK);
        first = false;
        CHAR terminated = 5;
        CHECK_HR(proxy->Unsnap(u.isSuccess, &terminated), S_OK);
        CHECK_EQ(static_cast<int>(terminated), static_cast<int>(u.expectedOut));
        CHECK_STR(Calls().back(), u.expectedCall);
    }
    SafeArrayDestroy(names);
}

void WriterStatusReports()
{
    struct Case
    {
        const char *what;
        const char *plan;
        bool withObserver;
        const char *snapCall;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"reports on the library's calling thread",
         "report caller 1 5 0x800423F4 Writer One\nreport caller 2 1 0 Writer Two\n", true,
         "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=set context=set",
         {"phase=1 writer=[Writer One] status=5 failure=0x800423f4", "phase=2 writer=[Writer Two] status=1 failure=0x0"}},
        {"no observer", "report caller 1 5 0 Writer One\n", false,
         "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=null context=null", {}},
        {"a report from a thread of the library's own", "report thread 3 4 0x80042409 Writer Three\n", true,
         "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=set context=set",
         {"phase=3 writer=[Writer Three] status=4 failure=0x80042409"}},
    };
    for (const Case &c : cases) {
        std::printf("writer status: %s\n", c.what);
        ICorvaleProxy *proxy = fixture::CreateProxy();
        if (!proxy)
            continue;
        ReleaseOnExit release{proxy};
        auto *observer = new fixture::Observer;
        ReleaseOnExit releaseObserver{observer};
        Plan(c.plan);
        SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
        CHECK_HR(proxy->Snap(names, 0, 0, nullptr, c.withObserver ? observer : nullptr), S_OK);
        SafeArrayDestroy(names);
        CHECK_STR(Calls().front(), c.snapCall);
        CHECK_STR(Joined(observer->notifications), Joined(c.expected));
    }
}

void CallsThroughIDispatch()
{
    std::printf("IDispatch\n");
    ICorvaleProxy *proxy = fixture::CreateProxy();
    if (!proxy)
        return;
    ReleaseOnExit release{proxy};
    UINT count = 0;
    CHECK_HR(proxy->GetTypeInfoCount(&count), S_OK);
    CHECK_EQ(count, 1u);
    ITypeInfo *info = nullptr;
    CHECK_HR(proxy->GetTypeInfo(1, 0x409, &info), DISP_E_BADINDEX);
    CHECK_HR(proxy->GetTypeInfo(0, 0x409, &info), S_OK);
    if (info) {
        BSTR typeName = nullptr;
        CHECK_HR(info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr), S_OK);
        CHECK_STR(test::Narrow(typeName ? typeName : L""), "ICorvaleProxy");
        SysFreeString(typeName);
        info->Release();
    }

    const wchar_t *methods[] = {L"Snap", L"GetSnapShotName", L"GetSnapShotNameAndInfo", L"Unsnap"};
    for (DISPID expected = 1; expected <= 4; ++expected) {
        LPOLESTR name = const_cast<LPOLESTR>(methods[expected - 1]);
        DISPID id = 0;
        CHECK_HR(proxy->GetIDsOfNames(IID_NULL, &name, 1, 0x409, &id), S_OK);
        CHECK_EQ(id, expected);
    }
    LPOLESTR unknown = const_cast<LPOLESTR>(L"Snapshot");
    DISPID id = 0;
    CHECK_HR(proxy->GetIDsOfNames(IID_NULL, &unknown, 1, 0x409, &id), DISP_E_UNKNOWNNAME);

    // Snap(names, 4, 1, "Excluded", nothing) and then GetSnapShotName(6), by DISPID; arguments go last first.
    Plan("snap 0 11\nname 0 0 6 Shadow\n");
    VARIANT arguments[5];
    for (VARIANT &argument : arguments)
        VariantInit(&argument);
    arguments[4].vt = VT_ARRAY | VT_BSTR;
    arguments[4].parray = fixture::BstrArray({L"C:\\", L"D:\\"}, 1);
    arguments[3].vt = VT_I4;
    arguments[3].lVal = 4;
    arguments[2].vt = VT_I4;
    arguments[2].lVal = 1;
    arguments[1].vt = VT_BSTR;
    arguments[1].bstrVal = SysAllocString(L"Excluded");
    arguments[0].vt = VT_DISPATCH;
    DISPPARAMS snapParams{arguments, nullptr, 5, 0};
    VARIANT result;
    VariantInit(&result);
    CHECK_HR(proxy->Invoke(1, IID_NULL, 0x409, DISPATCH_METHOD, &snapParams, &result, nullptr, nullptr), S_OK);
    for (VARIANT &argument : arguments)
        VariantClear(&argument);

    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 6;
    DISPPARAMS nameParams{&index, nullptr, 1, 0};
    CHECK_HR(proxy->Invoke(2, IID_NULL, 0x409, DISPATCH_METHOD, &nameParams, &result, nullptr, nullptr), S_OK);
    CHECK_EQ(static_cast<int>(result.vt), static_cast<int>(VT_BSTR));
    if (result.vt == VT_BSTR)
        CHECK_STR(test::Narrow(result.bstrVal), "Shadow");
    VariantClear(&result);
    CHECK_STR(Joined(Calls()), "snap size=56 count=2 method=4 flags=0x7 names=[C:\\][D:\\] exclude=[Excluded] callback=null context=null\n"
                               "name handle=11 index=6 buffer=null length=0\n"
                               "name handle=11 index=6 buffer=set length=6\n");
}

}  // namespace

int main()
{
    test::ExitNonZeroOnCrash();
    CHECK(SUCCEEDED(CoInitialize(nullptr)));
    fixture::RegisterCorvale();
    SnapArgumentsReachTheLibrary();
    MalformedArraysAreRefused();
    CallsOutOfOrderDoNotReachTheLibrary();
    LibraryResultsReachTheClient();
    SnapshotNamesAndInfo();
    WriterStatusReports();
    CallsThroughIDispatch();
    CoUninitialize();
    return test::ExitStatus("corvale_calls_test");
}
