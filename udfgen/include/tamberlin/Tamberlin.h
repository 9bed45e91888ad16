/*
 * Tamberlin: writes a read-only UDF 1.02 volume front to back into an image file (or, in builds with
 * the drive layer, onto an optical disc).
 *
 * Usable from C and C++, on Windows and on Linux, without any other header of this project.
 * Strings are UTF-16: wchar_t on Windows (L"..."), char16_t on Linux (u"..."). Times are FILETIME
 * values: 100-nanosecond intervals since 1601-01-01 UTC, 0 meaning "now".
 *
 * Calling order for one image: KyUdfContextCreate; KyUdfGeneratorMkDirEx / KyUdfGeneratorCreateFileEx
 * for the whole tree (a parent before its children); optionally KyUdfGeneratorEnforceVolumeSizeEx;
 * KyUdfWriteTheFile once per file, one at a time; KyUdfGeneratorFlushEx; KyUdfContextDestroy.
 *
 * Every int result is 0 or a negative library code (see KYUDF_E_*); failures also print one English
 * line on the standard error stream, as documented per function.
 */
#ifndef TAMBERLIN_TAMBERLIN_H
#define TAMBERLIN_TAMBERLIN_H

#include <stdint.h>

#ifdef _WIN32
#include <wchar.h>
typedef wchar_t KyUdfChar;
#define KYUDF_API __stdcall
#ifdef TAMBERLIN_BUILDING
#define KYUDF_EXPORT __declspec(dllexport)
#else
#define KYUDF_EXPORT __declspec(dllimport)
#endif
#else
#ifndef __cplusplus
#include <uchar.h>
#endif
typedef char16_t KyUdfChar;
#define KYUDF_API
#define KYUDF_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A FILETIME passed by value. */
typedef uint64_t KyUdfFileTime;

typedef struct UdfContext UdfContext;
typedef struct UdfNode UdfNode;

/* Library error codes of the library's own; other negative codes are negated Windows error codes. */
#define KYUDF_E_NOT_FOUND (-2)       /* missing file or path; drive output not available */
#define KYUDF_E_NO_MEMORY (-8)
#define KYUDF_E_DRIVE_REPORTED (-23) /* the drive layer has reported the failure already */
#define KYUDF_E_WRITE_FAULT (-31)    /* short write, or an unlisted Windows error */
#define KYUDF_E_NAME_TAKEN (-80)     /* a name its folder holds already, as the image records names */
#define KYUDF_E_WRONG_FILE (-87)     /* a call out of order: content for a file while another is open,
                                        a close of a file that is not open, a file written a second
                                        time, a size enforced a second time or after the first data,
                                        a node added once the tree is fixed or under a file */
#define KYUDF_E_VOLUME_FULL (-112)   /* content past the end of the data area of an enforced size */
#define KYUDF_E_FILE_TOO_LARGE (-223) /* a file longer than one File Entry can describe */
#define KYUDF_E_TOO_MANY_LINKS (-1142) /* a folder under a folder that has as many subfolders as its
                                          link count can record already */
#define KYUDF_E_BAD_DEVICE_DATA (-1392)

/* The largest file content one image can hold: 234 extents of 1,073,739,776 bytes. */
#define KYUDF_MAX_FILE_SIZE 251255107584ULL
/* The largest volume: sector numbers are 32 bits. */
#define KYUDF_MAX_VOLUME_SECTORS 4294967295ULL
/* The most subfolders one folder can have: its 16-bit link count records itself and each of them. */
#define KYUDF_MAX_SUBFOLDERS 65534u

KYUDF_EXPORT int KYUDF_API KyUdfContextCreate(const KyUdfChar* outputPath, const KyUdfChar* volumeLabel,
                                              int toDrive, uint64_t expectedImageSize, UdfContext** context);
KYUDF_EXPORT int KYUDF_API KyUdfContextDestroy(UdfContext* context, int isDrive, int abandon);

/* The node functions return null on failure and set the thread's last error (GetLastError on
   Windows) to the negated library code: 80 for a name that equals a sibling's as the image records
   it (names are cut to 254 units, or 127 with a unit above 0xFF, keeping their extension; the
   library prints a line naming it), 1142 for a folder under a folder that has KYUDF_MAX_SUBFOLDERS
   subfolders already (a line too), 8 for no memory, 87 for a parent that is not a directory or a
   tree that can no longer change (after KyUdfGeneratorEnforceVolumeSizeEx or the flush). */
KYUDF_EXPORT UdfNode* KYUDF_API KyUdfGeneratorMkDirEx(UdfContext* context, UdfNode* parent, const KyUdfChar* name,
                                                      uint32_t nameLength, KyUdfFileTime time);
KYUDF_EXPORT UdfNode* KYUDF_API KyUdfGeneratorCreateFileEx(UdfContext* context, UdfNode* parent,
                                                           const KyUdfChar* name, uint32_t nameLength,
                                                           KyUdfFileTime accessTime,
                                                           KyUdfFileTime modificationTime);
KYUDF_EXPORT int KYUDF_API KyUdfWriteTheFile(const KyUdfChar* sourcePath, UdfContext* context, UdfNode* file);

KYUDF_EXPORT int KYUDF_API KyUdfGeneratorFlushEx(UdfContext* context);
KYUDF_EXPORT uint64_t KYUDF_API KyUdfGeneratorGetFlushSizeEx(UdfContext* context);
KYUDF_EXPORT uint64_t KYUDF_API KyUdfGeneratorGetOverheadEx(UdfContext* context);
/* Returns the byte position at which file data must end. Nothing changes when it returns 0 (a size
   too small for the tree or beyond 2^32 sectors) or KYUDF_E_WRONG_FILE as an unsigned number (a
   second call, or a call after the first file content or the flush): test (int64_t)result <= 0. */
KYUDF_EXPORT uint64_t KYUDF_API KyUdfGeneratorEnforceVolumeSizeEx(UdfContext* context, uint64_t volumeSize);

KYUDF_EXPORT uint64_t KYUDF_API KyUdfGetBytesWritten(UdfContext* context);
KYUDF_EXPORT uint32_t KYUDF_API KyUdfGetMediaSize(UdfContext* context);
KYUDF_EXPORT const KyUdfChar* KYUDF_API KyUdfGetWriterName(UdfContext* context);

#ifdef __cplusplus
}
#endif

#endif
