// GetStdHandle: the standard streams as file handles. Each handle owns a duplicate of its descriptor,
// so that closing the handle leaves the process's own stream open, as closing a duplicate does on Windows.
#include <fcntl.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/files.h>

namespace {

HANDLE StandardHandle(int fd, DWORD access) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return nullptr;
  HANDLE handle = winhost::RegisterDescriptor(copy, access);
  if (!handle) close(copy);
  return handle;
}

}  // namespace

HANDLE WINAPI GetStdHandle(DWORD which) {
  static const HANDLE input = StandardHandle(0, GENERIC_READ);
  static const HANDLE output = StandardHandle(1, GENERIC_WRITE);
  static const HANDLE error = StandardHandle(2, GENERIC_WRITE);
  if (which == STD_INPUT_HANDLE) return input;
  if (which == STD_OUTPUT_HANDLE) return output;
  if (which == STD_ERROR_HANDLE) return error;
  SetLastError(ERROR_INVALID_HANDLE);
  return INVALID_HANDLE_VALUE;
}
