/* Drives Tamberlin.dll as a Windows caller does: writes a few source files into FOLDER\source and
 * makes FOLDER\image.udf of them, sized exactly by the library's overhead. The readers check the
 * image afterwards (udfgen.wine.readers). */
#include <stdio.h>
#include <windows.h>

#include "tamberlin/Tamberlin.h"

static wchar_t folder[MAX_PATH];

static void PathOf(wchar_t* out, const wchar_t* relative) { swprintf(out, MAX_PATH, L"%ls\\%ls", folder, relative); }

/* Writes `size` bytes of a pattern; returns the size, or -1. */
static long long WriteSource(const wchar_t* relative, unsigned size, unsigned seed) {
  wchar_t path[MAX_PATH];
  PathOf(path, relative);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return -1;
  static unsigned char bytes[100000];
  for (unsigned i = 0; i < size; ++i) bytes[i] = (unsigned char)(i * seed + (i >> 8));
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, size, &written, NULL) && written == size;
  CloseHandle(file);
  return ok ? (long long)size : -1;
}

struct Source {
  const wchar_t* relative;  /* under source\ */
  const wchar_t* name;      /* in the image */
  int inFolder;
  unsigned size;
};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: udfgen_dll_caller FOLDER\n");
    return 2;
  }
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, folder, MAX_PATH);
  for (wchar_t* c = folder; *c; ++c)
    if (*c == L'/') *c = L'\\';
  wchar_t path[MAX_PATH];
  CreateDirectoryW(folder, NULL);
  PathOf(path, L"source");
  CreateDirectoryW(path, NULL);
  PathOf(path, L"source\\folder");
  CreateDirectoryW(path, NULL);

  const struct Source sources[] = {
      {L"source\\hello.txt", L"hello.txt", 0, 16},
      {L"source\\empty.txt", L"empty.txt", 0, 0},
      {L"source\\folder\\data.bin", L"data.bin", 1, 100000},
      {L"source\\folder\\\x00DC\x0062\x0065r \x20AC.txt", L"\x00DC\x0062\x0065r \x20AC.txt", 1, 4097},
  };
  const int count = sizeof sources / sizeof sources[0];
  unsigned long long dataSectors = 0;
  for (int i = 0; i < count; ++i) {
    if (WriteSource(sources[i].relative, sources[i].size, 7 + i) < 0) {
      fprintf(stderr, "cannot write source %d\n", i);
      return 1;
    }
    dataSectors += (sources[i].size + 2047) / 2048;
  }

  UdfContext* context = NULL;
  PathOf(path, L"image.udf");
  int result = KyUdfContextCreate(path, L"WINE", 0, 0, &context);
  if (result != 0) {
    fprintf(stderr, "KyUdfContextCreate: %d\n", result);
    return 1;
  }
  UdfNode* sub = KyUdfGeneratorMkDirEx(context, NULL, L"folder", 6, 0);
  UdfNode* nodes[4];
  for (int i = 0; i < count; ++i)
    nodes[i] = KyUdfGeneratorCreateFileEx(context, sources[i].inFolder ? sub : NULL, sources[i].name,
                                          (uint32_t)wcslen(sources[i].name), 0, 0);
  const uint64_t size = KyUdfGeneratorGetOverheadEx(context) + dataSectors * 2048;
  if (KyUdfGeneratorEnforceVolumeSizeEx(context, size) == 0) result = -1;
  for (int i = 0; i < count && result == 0; ++i) {
    PathOf(path, sources[i].relative);
    result = KyUdfWriteTheFile(path, context, nodes[i]);
  }
  if (result == 0) result = KyUdfGeneratorFlushEx(context);
  printf("bytes written %llu, image %llu bytes, result %d\n", (unsigned long long)KyUdfGetBytesWritten(context),
         (unsigned long long)size, result);
  KyUdfContextDestroy(context, 0, 0);
  return result == 0 ? 0 : 1;
}
