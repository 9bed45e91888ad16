#pragma once
// Host errno values as Windows error codes.
#include "win32/base.h"

namespace winhost {

// The Windows error for a host errno value (ENOENT 2, EACCES 5, ENOSPC 112, ...). A missing path is
// reported as 2; callers that know the parent folder is missing too use MissingPathError (paths.h).
DWORD ErrorFromErrno(int error);

// SetLastError(ErrorFromErrno(error)); returns FALSE so that callers can `return FailWithErrno(errno);`.
BOOL FailWithErrno(int error);

// SetLastError(code); returns FALSE.
BOOL Fail(DWORD code);

}  // namespace winhost
