#pragma once
// OLE Automation's type libraries, as far as a program registers its own. There is no COM on the
// machine; what a self-registering program needs of it is here:
//   LoadTypeLib     reads a type library in the format MIDL and widl write ("MSFT"): a .tlb file, or
//                   the TYPELIB resource 1 of the running program when given the program's own path
//                   (the resources of other programs cannot be read: TYPE_E_CANTLOADLIBRARY);
//   RegisterTypeLib writes the library's keys under HKEY_CLASSES_ROOT as Windows does: TypeLib\{LIBID}
//                   with its version, locale, platform, FLAGS and HELPDIR, and Interface\{IID} for
//                   each dual, Automation-compatible or dispatch interface;
//   UnRegisterTypeLib removes them again.
// The library object answers only GetLibAttr; its other methods (type information) are not there.
#include "win32/base.h"
#include "win32/errors.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef const GUID& REFGUID;

typedef enum tagSYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 } SYSKIND;

typedef struct tagTLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
} TLIBATTR, *LPTLIBATTR;

#define TYPE_E_REGISTRYACCESS ((HRESULT)0x8002801CL)
#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)
#define TYPE_E_INVALIDSTATE ((HRESULT)0x80028029L)
#define TYPE_E_CANTLOADLIBRARY ((HRESULT)0x80029C4AL)

struct ITypeLib {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
  virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;

 protected:
  ~ITypeLib() = default;
};

HRESULT WINAPI LoadTypeLib(LPCOLESTR file, ITypeLib** library);
HRESULT WINAPI RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir);
HRESULT WINAPI UnRegisterTypeLib(REFGUID libraryId, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
