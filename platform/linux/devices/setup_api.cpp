// The setup API's device enumeration over the machine's CD/DVD drives: the CD-ROM device interface
// class lists one interface per drive (in the order of the drives' device numbers), the CD-ROM setup
// class one device per drive. Other classes are empty. Every Windows version of the machine has it,
// as setupapi.dll has been part of Windows since 2000.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <setupapi.h>
#include <windows.h>
#include <winhost/machine.h>

#include "devices/device_paths.h"
#include "devices/drive_store.h"
#include "devices/host_drives.h"
#include "utf16.h"

namespace winhost::devices {
namespace {

// The CD-ROM setup class (GUID_DEVCLASS_CDROM).
constexpr GUID kCdRomSetupClass = {0x4D36E965, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

bool Same(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Member {
  char letter;
  mmc::DriveConfig config;
  std::u16string path;
};

struct DeviceSet {
  GUID interfaceClass{};
  bool interfaces = false;
  std::vector<Member> members;
};

std::mutex setsMutex;
std::map<HDEVINFO, std::shared_ptr<DeviceSet>> sets;

std::shared_ptr<DeviceSet> SetOf(HDEVINFO handle) {
  std::lock_guard<std::mutex> guard(setsMutex);
  auto it = sets.find(handle);
  return it == sets.end() ? nullptr : it->second;
}

// The machine's CD/DVD drives in the order of their device numbers; a drive whose host device is
// gone is not present, and one that is a disk or has no interface (fault script) is not listed.
std::vector<Member> PresentDrives() {
  std::vector<Member> drives;
  const std::string& root = MachineRoot();
  if (root.empty()) {  // outside a machine: the host's own drives
    for (const mmc::DriveConfig& config : HostDrives()) drives.push_back({0, config, InterfacePath(config, 0)});
    return drives;
  }
  for (char letter : RecorderLetters(root)) {
    const std::string folder = RecorderFolder(root, letter);
    mmc::DriveConfig config;
    mmc::FaultScript faults;
    std::string why;
    struct stat st;
    if (!ReadDriveConfig(folder, &config, &why) || !ReadFaults(folder, &faults, &why) || faults.disk ||
        faults.noInterface || (!config.hostDevice.empty() && stat(config.hostDevice.c_str(), &st) != 0)) {
      continue;
    }
    drives.push_back({letter, config, InterfacePath(config, letter)});
  }
  std::sort(drives.begin(), drives.end(),
            [](const Member& a, const Member& b) { return a.config.deviceNumber < b.config.deviceNumber; });
  return drives;
}

// The member an enumeration record names (its Reserved field holds the index + 1), or null.
const Member* MemberOf(const DeviceSet& set, ULONG_PTR reserved) {
  return reserved >= 1 && reserved <= set.members.size() ? &set.members[reserved - 1] : nullptr;
}

void FillDeviceInfo(std::size_t index, PSP_DEVINFO_DATA data) {
  data->ClassGuid = kCdRomSetupClass;
  data->DevInst = static_cast<DWORD>(index + 1);
  data->Reserved = index + 1;
}

// A property's value: REG_SZ or REG_MULTI_SZ text.
bool Property(const Member& m, DWORD property, DWORD* type, std::u16string* value) {
  const std::string name = m.config.vendor + " " + m.config.product;
  std::string text;
  *type = REG_SZ;
  switch (property) {
    case SPDRP_DEVICEDESC:
      text = "CD-ROM Drive";
      break;
    case SPDRP_FRIENDLYNAME:
      text = name + " SCSI CdRom Device";
      break;
    case SPDRP_MFG:
      text = "(Standard CD-ROM drives)";
      break;
    case SPDRP_CLASS:
      text = "CDROM";
      break;
    case SPDRP_CLASSGUID:
      text = "{4d36e965-e325-11ce-bfc1-08002be10318}";
      break;
    case SPDRP_SERVICE:
      text = "cdrom";
      break;
    case SPDRP_ENUMERATOR_NAME:
      text = "SCSI";
      break;
    case SPDRP_HARDWAREID: {
      *type = REG_MULTI_SZ;
      std::string id = m.config.vendor + "_" + m.config.product;
      std::replace(id.begin(), id.end(), ' ', '_');
      text = "SCSI\\CdRom" + id + "_" + m.config.revision + '\0' + "SCSI\\CdRom" + id + '\0' + "GenCdRom" + '\0';
      break;
    }
    default:
      return false;
  }
  *value = utf16::FromUtf8(text);
  value->push_back(u'\0');
  return true;
}

}  // namespace
}  // namespace winhost::devices

using namespace winhost::devices;

HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR /*enumerator*/, HWND /*parent*/, DWORD flags) {
  if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_shared<DeviceSet>();
  set->interfaces = (flags & DIGCF_DEVICEINTERFACE) != 0;
  if (classGuid) set->interfaceClass = *classGuid;
  const bool cdrom = flags & DIGCF_ALLCLASSES ||
                     (classGuid && Same(*classGuid, set->interfaces ? kCdRomInterfaceClass : kCdRomSetupClass));
  if (cdrom) set->members = PresentDrives();
  HDEVINFO handle = set.get();
  std::lock_guard<std::mutex> guard(setsMutex);
  sets[handle] = std::move(set);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index, PSP_DEVINFO_DATA data) {
  auto set = SetOf(handle);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (index >= set->members.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  FillDeviceInfo(index, data);
  return TRUE;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO handle, PSP_DEVINFO_DATA device, const GUID* interfaceClass,
                                        DWORD index, PSP_DEVICE_INTERFACE_DATA data) {
  auto set = SetOf(handle);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!interfaceClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  // Each drive has one interface of the CD-ROM interface class; restricted to one device, only its own.
  std::size_t member = index;
  if (device) {
    if (device->cbSize != sizeof(SP_DEVINFO_DATA) || !MemberOf(*set, device->Reserved)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    member = index == 0 ? device->Reserved - 1 : set->members.size();
  }
  if (!Same(*interfaceClass, kCdRomInterfaceClass) || member >= set->members.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  data->InterfaceClassGuid = kCdRomInterfaceClass;
  data->Flags = SPINT_ACTIVE;
  data->Reserved = member + 1;
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO handle, PSP_DEVICE_INTERFACE_DATA data,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                             PSP_DEVINFO_DATA device) {
  auto set = SetOf(handle);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const Member* m = data && data->cbSize == sizeof(SP_DEVICE_INTERFACE_DATA) ? MemberOf(*set, data->Reserved) : nullptr;
  if (!m) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD need = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                        (m->path.size() + 1) * sizeof(WCHAR));
  if (required) *required = need;
  // No buffer asks for the size; a buffer must carry this build's record size in cbSize.
  if (!detail) {
    SetLastError(size ? ERROR_INVALID_USER_BUFFER : ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (device && device->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, m->path.c_str(), (m->path.size() + 1) * sizeof(WCHAR));
  if (device) FillDeviceInfo(data->Reserved - 1, device);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO handle, PSP_DEVINFO_DATA device, DWORD property, PDWORD type,
                                              PBYTE buffer, DWORD size, PDWORD required) {
  auto set = SetOf(handle);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const Member* m = device && device->cbSize == sizeof(SP_DEVINFO_DATA) ? MemberOf(*set, device->Reserved) : nullptr;
  if (!m) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD kind = 0;
  std::u16string value;
  if (!Property(*m, property, &kind, &value)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const DWORD bytes = static_cast<DWORD>(value.size() * sizeof(WCHAR));
  if (required) *required = bytes;
  if (type) *type = kind;
  if (!buffer || size < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, value.data(), bytes);
  return TRUE;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO handle) {
  std::lock_guard<std::mutex> guard(setsMutex);
  if (!sets.erase(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
