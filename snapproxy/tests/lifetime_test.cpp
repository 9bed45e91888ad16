// The life of Corvale server processes under COM: one process per object, and the set released as
// unsuccessful when a client lets go of an object that holds one, which also ends its server. (Server
// locks are shown in process by corvale_unit_test: Wine's class-object proxy answers LockServer with
// E_NOTIMPL itself and never passes it on to the server.)
#include "client_fixture.h"
#include "test_support.h"

#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr DWORD kExitTimeoutMs = 15000;

std::vector<DWORD> CorvaleProcesses()
{
    std::vector<DWORD> processes;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, L"Corvale.exe") == 0)
            processes.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return processes;
}

// Waits for a process to end and returns its exit code, or -1 when it did not end in time.
long WaitForExit(HANDLE process)
{
    if (!process || WaitForSingleObject(process, kExitTimeoutMs) != WAIT_OBJECT_0)
        return -1;
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    return static_cast<long>(exitCode);
}

void ReleasingAnObjectWithASetUnsnapsIt()
{
    std::printf("releasing an object that holds a set\n");
    ICorvaleProxy *proxy = fixture::CreateProxy();
    if (!proxy)
        return;
    fixture::Plan("snap 0 42\n");
    SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
    CHECK_HR(proxy->Snap(names, 0, 0, nullptr, nullptr), S_OK);
    SafeArrayDestroy(names);
    DWORD server = fixture::ProcessOfCall("snap");
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server);
    CHECK(process != nullptr);
    proxy->Release();
    CHECK_EQ(WaitForExit(process), 0L);
    if (process)
        CloseHandle(process);
    CHECK_STR(fixture::Joined(fixture::Calls()),
              "snap size=56 count=1 method=0 flags=0x6 names=[C:\\] exclude=null callback=null context=null\n"
              "unsnap handle=42 success=0 result=null\n");
}

void EachObjectHasAServerOfItsOwn()
{
    std::printf("two clients, two servers\n");
    fixture::Plan("");
    ICorvaleProxy *first = fixture::CreateProxy();
    ICorvaleProxy *second = fixture::CreateProxy();
    if (!first || !second)
        return;
    SAFEARRAY *names = fixture::BstrArray({L"C:\\"});
    CHECK_HR(first->Snap(names, 1, 0, nullptr, nullptr), S_OK);
    DWORD firstServer = fixture::ProcessOfCall("snap");
    fixture::Plan("");
    CHECK_HR(second->Snap(names, 2, 0, nullptr, nullptr), S_OK);
    DWORD secondServer = fixture::ProcessOfCall("snap");
    SafeArrayDestroy(names);
    CHECK(firstServer != 0 && secondServer != 0);
    CHECK(firstServer != secondServer);
    std::vector<DWORD> running = CorvaleProcesses();
    CHECK(std::count(running.begin(), running.end(), firstServer) == 1);
    CHECK(std::count(running.begin(), running.end(), secondServer) == 1);
    first->Release();
    second->Release();
}

}  // namespace

int main()
{
    test::ExitNonZeroOnCrash();
    CHECK(SUCCEEDED(CoInitialize(nullptr)));
    fixture::RegisterCorvale();
    ReleasingAnObjectWithASetUnsnapsIt();
    EachObjectHasAServerOfItsOwn();
    CoUninitialize();
    return test::ExitStatus("corvale_lifetime_test");
}
