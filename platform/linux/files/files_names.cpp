// Attributes, folders and deleting files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/paths.h>
#include <winhost/syserror.h>

#include <cerrno>
#include <cstring>

#include "file_object.h"
#include "share_modes.h"

using namespace winhost;

namespace {

// Maps the path or sets the error; false on failure.
bool Map(LPCWSTR path, std::string& host) {
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  if (const DWORD error = MapToHostPath(path, host)) return Fail(error);
  return true;
}

bool StatOrFail(const std::string& host, struct stat& st) {
  if (stat(host.c_str(), &st) == 0) return true;
  return Fail(errno == ENOENT || errno == ENOTDIR ? MissingPathError(host) : ErrorFromErrno(errno));
}

bool IsCurrentDirectory(const struct stat& st) {
  struct stat cwd;
  return stat(".", &cwd) == 0 && cwd.st_ino == st.st_ino && cwd.st_dev == st.st_dev;
}

}  // namespace

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  std::string host;
  struct stat st;
  if (!Map(fileName, host) || !StatOrFail(host, st)) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(st);
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || !information) return Fail(ERROR_INVALID_PARAMETER);
  std::string host;
  struct stat st;
  if (!Map(fileName, host) || !StatOrFail(host, st)) return FALSE;
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = AttributesOf(st);
  data->ftCreationTime = FileTimeOf(st.st_ctim);
  data->ftLastAccessTime = FileTimeOf(st.st_atim);
  data->ftLastWriteTime = FileTimeOf(st.st_mtim);
  const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::string host;
  struct stat st;
  if (!Map(fileName, host) || !StatOrFail(host, st)) return FALSE;
  // Only the read-only attribute has a host counterpart (the write bits); the others are accepted.
  if (S_ISDIR(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  if (chmod(host.c_str(), mode) != 0) return FailWithErrno(errno);
  return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES /*security*/) {
  std::string host;
  if (!Map(pathName, host)) return FALSE;
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  const int error = errno;
  if (error == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (error == ENOENT || error == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND);
  return FailWithErrno(error);
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR pathName) {
  std::string host;
  struct stat st;
  if (!Map(pathName, host)) return FALSE;
  if (lstat(host.c_str(), &st) != 0) return StatOrFail(host, st);
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  // A folder held open without delete sharing stays, as does the process's own current folder.
  if (IsCurrentDirectory(st)) return Fail(ERROR_SHARING_VIOLATION);
  const DWORD error = share::RemoveUnlessDenied(host, O_DIRECTORY, rmdir);
  return error ? Fail(error) : TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR fileName) {
  std::string host;
  struct stat st;
  if (!Map(fileName, host)) return FALSE;
  if (lstat(host.c_str(), &st) != 0) return StatOrFail(host, st);
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);  // read-only
  if (!S_ISREG(st.st_mode)) return unlink(host.c_str()) == 0 ? TRUE : FailWithErrno(errno);
  const DWORD error = share::RemoveUnlessDenied(host, 0, unlink);
  return error ? Fail(error) : TRUE;
}
