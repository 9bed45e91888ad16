// The process token's privileges and shutdown requests.
#include <windows.h>
#include <winhost/handles.h>
#include <winhost/machine.h>

#include <mutex>
#include <set>
#include <string>

#include "utf16.h"

namespace {

struct Privilege {
  const char16_t* name;
  DWORD luid;
};

// Privilege LUIDs as Windows numbers them.
constexpr Privilege kPrivileges[] = {
    {u"SeCreateTokenPrivilege", 2},     {u"SeAssignPrimaryTokenPrivilege", 3},
    {u"SeLockMemoryPrivilege", 4},      {u"SeIncreaseQuotaPrivilege", 5},
    {u"SeTcbPrivilege", 7},             {u"SeSecurityPrivilege", 8},
    {u"SeTakeOwnershipPrivilege", 9},   {u"SeLoadDriverPrivilege", 10},
    {u"SeSystemProfilePrivilege", 11},  {u"SeSystemtimePrivilege", 12},
    {u"SeProfileSingleProcessPrivilege", 13}, {u"SeIncreaseBasePriorityPrivilege", 14},
    {u"SeCreatePagefilePrivilege", 15}, {u"SeCreatePermanentPrivilege", 16},
    {u"SeBackupPrivilege", 17},         {u"SeRestorePrivilege", 18},
    {u"SeShutdownPrivilege", 19},       {u"SeDebugPrivilege", 20},
    {u"SeAuditPrivilege", 21},          {u"SeSystemEnvironmentPrivilege", 22},
    {u"SeChangeNotifyPrivilege", 23},   {u"SeRemoteShutdownPrivilege", 24},
    {u"SeUndockPrivilege", 25},         {u"SeManageVolumePrivilege", 28},
    {u"SeImpersonatePrivilege", 29},    {u"SeCreateGlobalPrivilege", 30},
};
constexpr DWORD kShutdown = 19;
constexpr DWORD kChangeNotify = 23;

bool AccountHolds(DWORD luid) { return luid != kShutdown || winhost::Settings().shutdownPrivilege; }

// The process's one token: the privileges enabled in it, shared by every handle to it.
std::mutex tokenMutex;
std::set<DWORD>& EnabledPrivileges() {
  static std::set<DWORD> enabled{kChangeNotify};
  return enabled;
}

class Token : public winhost::KernelObject {
 public:
  explicit Token(DWORD access) : access(access) {}
  const DWORD access;
};

}  // namespace

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (!token) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = winhost::RegisterHandle(std::make_shared<Token>(access));
  return TRUE;
}

BOOL WINAPI LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, PLUID luid) {
  if (systemName && *systemName) {
    SetLastError(ERROR_BAD_NETPATH);
    return FALSE;
  }
  if (!name || !luid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const Privilege& p : kPrivileges) {
    if (utf16::EqualIgnoreCase(name, p.name)) {
      luid->LowPart = p.luid;
      luid->HighPart = 0;
      return TRUE;
    }
  }
  SetLastError(ERROR_NO_SUCH_PRIVILEGE);
  return FALSE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE tokenHandle, BOOL disableAll, PTOKEN_PRIVILEGES newState,
                                  DWORD bufferLength, PTOKEN_PRIVILEGES previousState, PDWORD returnLength) {
  const auto token = winhost::LookupHandleAs<Token>(tokenHandle);
  if (!token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(token->access & TOKEN_ADJUST_PRIVILEGES) || (previousState && !(token->access & TOKEN_QUERY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!disableAll && !newState) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(tokenMutex);
  std::set<DWORD>& enabled = EnabledPrivileges();
  const std::set<DWORD> before = enabled;
  bool allAssigned = true;
  if (disableAll) {
    enabled.clear();
  } else {
    for (DWORD i = 0; i < newState->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& p = newState->Privileges[i];
      if (p.Luid.HighPart != 0 || !AccountHolds(p.Luid.LowPart)) {
        allAssigned = false;
        continue;
      }
      if (p.Attributes & SE_PRIVILEGE_ENABLED) {
        enabled.insert(p.Luid.LowPart);
      } else {
        enabled.erase(p.Luid.LowPart);
      }
    }
  }
  if (previousState) {
    // The previous state of the privileges that changed.
    std::set<DWORD> changed;
    for (DWORD l : before) {
      if (!enabled.count(l)) changed.insert(l);
    }
    for (DWORD l : enabled) {
      if (!before.count(l)) changed.insert(l);
    }
    const DWORD needed = static_cast<DWORD>(sizeof(TOKEN_PRIVILEGES) +
                                            (changed.empty() ? 0 : changed.size() - 1) * sizeof(LUID_AND_ATTRIBUTES));
    if (returnLength) *returnLength = needed;
    if (bufferLength < needed) {
      enabled = before;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    previousState->PrivilegeCount = static_cast<DWORD>(changed.size());
    DWORD k = 0;
    for (DWORD l : changed) {
      previousState->Privileges[k].Luid = {l, 0};
      previousState->Privileges[k++].Attributes = before.count(l) ? SE_PRIVILEGE_ENABLED : 0;
    }
  }
  // Success with a partial assignment still answers TRUE; the last error tells.
  SetLastError(allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}

BOOL WINAPI InitiateSystemShutdownW(LPWSTR machine, LPWSTR message, DWORD timeout, BOOL force, BOOL restart) {
  if (machine && *machine) {
    SetLastError(ERROR_BAD_NETPATH);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(tokenMutex);
    if (!EnabledPrivileges().count(kShutdown)) {
      SetLastError(ERROR_PRIVILEGE_NOT_HELD);
      return FALSE;
    }
  }
  std::string details = std::string("restart=") + (restart ? "yes" : "no") + " force=" + (force ? "yes" : "no") +
                        " timeout=" + std::to_string(timeout);
  if (message && *message) {
    // One journal line per event: the message's own line breaks and tabs become blanks.
    std::string text = utf16::ToUtf8(message);
    for (char& c : text) {
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    details += " message=" + text;
  }
  winhost::Journal("shutdown", details);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
