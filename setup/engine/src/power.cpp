#include "engine/power.h"

#include "engine/lerror.h"
#include "engine/lhandle.h"

namespace {

// The process token, owned. Its address is where OpenProcessToken leaves the handle.
class lToken : public lHandle {
public:
    PHANDLE operator&() { return &handle; }
};

}  // namespace

DWORD Enable_SE_SHUTDOWN_NAME()
{
    lToken token;
    TOKEN_PRIVILEGES tp = {};
    if (!REPORT_FAILURE(LastError, 67, OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)))
        return GetLastError();
    if (!REPORT_FAILURE(LastError, 68, token.Valid())) return GetLastError() ? GetLastError() : ERROR_INVALID_HANDLE;
    if (!REPORT_FAILURE(LastError, 70, LookupPrivilegeValue(NULL, WSTR("SeShutdownPrivilege"), &tp.Privileges[0].Luid)))
        return GetLastError();
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!REPORT_FAILURE(LastError, 74, AdjustTokenPrivileges(token, FALSE, &tp, sizeof(TOKEN_PRIVILEGES), 0, 0)))
        return GetLastError();
    // A partial assignment succeeds as a call: only the last error tells that the account lacks the privilege.
    if (!REPORT_FAILURE(LastError, 75, 0 == GetLastError())) return GetLastError();
    return 0;
}
