// Device interfaces of a class, through the setup API. The library is loaded when needed, so the
// DLL does not import it.
#include <windows.h>
#include <setupapi.h>

#include <new>

#include "context.h"
#include "drive/transport/scsi_transport.h"

namespace {

using GetClassDevsFunction = HDEVINFO(WINAPI*)(const GUID*, PCWSTR, HWND, DWORD);
using EnumInterfacesFunction = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA);
using GetInterfaceDetailFunction = BOOL(WINAPI*)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA,
                                                 PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD, PDWORD, PSP_DEVINFO_DATA);
using DestroyListFunction = BOOL(WINAPI*)(HDEVINFO);

// The entry points this code relies on; a setup API without all of them is not one we know.
struct SetupApi {
  HMODULE module = nullptr;
  GetClassDevsFunction getClassDevs = nullptr;
  EnumInterfacesFunction enumInterfaces = nullptr;
  GetInterfaceDetailFunction getInterfaceDetail = nullptr;
  DestroyListFunction destroyList = nullptr;
  FARPROC getRegistryProperty = nullptr;
};

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *function != nullptr;
}

int LoadSetupApi(SetupApi* api) {
  api->module = LoadLibraryW(WSTR("setupapi.dll"));
  if (api->module == nullptr) return MapSystemError(GetLastError());
  if (Resolve(api->module, "SetupDiGetClassDevsW", &api->getClassDevs) &&
      Resolve(api->module, "SetupDiEnumDeviceInterfaces", &api->enumInterfaces) &&
      Resolve(api->module, "SetupDiGetDeviceInterfaceDetailW", &api->getInterfaceDetail) &&
      Resolve(api->module, "SetupDiDestroyDeviceInfoList", &api->destroyList) &&
      Resolve(api->module, "SetupDiGetDeviceRegistryPropertyW", &api->getRegistryProperty))
    return 0;
  FreeLibrary(api->module);
  return KYUDF_E_BAD_DEVICE_DATA;
}

// Visits one interface; false when the visitor asked to stop.
bool VisitInterface(const SetupApi& api, HDEVINFO list, SP_DEVICE_INTERFACE_DATA* item, InterfaceVisitor visit,
                    void* data) {
  DWORD needed = 0;
  if (api.getInterfaceDetail(list, item, nullptr, 0, &needed, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return true;
  auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(operator new(needed, std::nothrow));
  if (detail == nullptr) return true;
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  bool goOn = true;
  if (api.getInterfaceDetail(list, item, detail, needed, nullptr, nullptr)) goOn = visit(data, detail->DevicePath);
  operator delete(detail);
  return goOn;
}

}  // namespace

int EnumerateDeviceInterfaces(const GUID& interfaceClass, InterfaceVisitor visit, void* data) {
  SetupApi api;
  if (const int loaded = LoadSetupApi(&api)) return loaded;
  const HDEVINFO list = api.getClassDevs(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (list == INVALID_HANDLE_VALUE) {
    const int result = MapSystemError(GetLastError());
    FreeLibrary(api.module);
    return result;
  }
  int result = 0;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA item = {};
    item.cbSize = sizeof item;
    if (!api.enumInterfaces(list, nullptr, &interfaceClass, index, &item)) {
      const DWORD error = GetLastError();
      if (error != ERROR_NO_MORE_ITEMS) result = MapSystemError(error);
      break;
    }
    if (!VisitInterface(api, list, &item, visit, data)) break;
  }
  api.destroyList(list);
  FreeLibrary(api.module);
  return result;
}
