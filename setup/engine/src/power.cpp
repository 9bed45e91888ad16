#include "engine/power.h"

#include "lerror.h"
#include "lhandle.h"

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

// The privilege first, then the request; the report sites name the caller.
DWORD RequestShutdown(int PrivilegeSite, int RequestSite, LPWSTR Machine, BOOL Force, DWORD Timeout, LPWSTR Message,
                      BOOL restart)
{
    if (REPORT_FAILURE(ZeroExpected, PrivilegeSite, Enable_SE_SHUTDOWN_NAME()) != 0) return DWORD(-1);
    if (!REPORT_FAILURE(LastError, RequestSite, InitiateSystemShutdown(Machine, Message, Timeout, Force, restart)))
        return GetLastError();
    return 0;
}
