// A program of the machine that uses CD/DVD drives the way the drive layer does, printing what the
// system answers: it lists the CD-ROM interfaces through the setup API loaded at run time, opens a
// drive by its path (taking exclusive access through its interface from Windows Vista on, holding the
// medium with a second handle before), and records an image onto a medium. Windows code: it builds
// against the Windows SDK's headers (mingw-w64) and against the host layer's.
//
//   device_probe list
//   device_probe open PATH
//   device_probe record PATH IMAGE
// <winioctl.h> before the driver headers: mingw-w64's <ntddcdrm.h> otherwise brings a clashing
// <ntddstor.h>.
#include <windows.h>
#include <winioctl.h>
#include <ntddcdrm.h>
#include <ntddscsi.h>
#include <setupapi.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cdrom_exclusive_access.h"
#include "utf16.h"
#include "wtext.h"

namespace {

const GUID kCdRomInterfaces = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

template <class F>
F Proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string Text(const utf16::Unit* s) {
  return utf16::ToUtf8(utf16::View(s));
}

HANDLE Open(const utf16::String& path, DWORD access) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

struct Request {
  SCSI_PASS_THROUGH_DIRECT header;
  UCHAR sense[32];
};

// One command; "GOOD", "K/ASC/ASCQ", "status N" or "error N".
std::string Scsi(HANDLE h, const std::vector<UCHAR>& cdb, UCHAR direction, void* data, ULONG length,
                 UCHAR* progressHigh = nullptr) {
  Request r;
  std::memset(&r, 0, sizeof r);
  r.header.Length = sizeof r.header;
  r.header.CdbLength = static_cast<UCHAR>(cdb.size());
  r.header.SenseInfoLength = sizeof r.sense;
  r.header.SenseInfoOffset = offsetof(Request, sense);
  r.header.DataIn = direction;
  r.header.DataTransferLength = length;
  r.header.DataBuffer = data;
  r.header.TimeOutValue = 3600;
  std::memcpy(r.header.Cdb, cdb.data(), cdb.size());
  DWORD returned = 0;
  if (!DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &r, sizeof r, &r, sizeof r, &returned, nullptr)) {
    return "error " + std::to_string(GetLastError());
  }
  if (r.header.ScsiStatus == 0) return "GOOD";
  if (r.header.ScsiStatus != 2 || r.header.SenseInfoLength < 14) return "status " + std::to_string(r.header.ScsiStatus);
  if (progressHigh) *progressHigh = r.sense[16];
  char text[16];
  std::snprintf(text, sizeof text, "%X/%02X/%02X", r.sense[2] & 0x0F, r.sense[12], r.sense[13]);
  return text;
}

DWORD DeviceNumber(HANDLE h) {
  STORAGE_DEVICE_NUMBER n;
  DWORD returned = 0;
  if (!DeviceIoControl(h, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &n, sizeof n, &returned, nullptr) ||
      returned < sizeof n) {
    return 0xFFFFFFFF;
  }
  return n.DeviceNumber;
}

// The present CD-ROM interfaces, through setupapi.dll loaded at run time.
std::vector<utf16::String> Interfaces(std::vector<std::string>* names) {
  using GetClassDevs = HDEVINFO(WINAPI*)(const GUID*, PCWSTR, HWND, DWORD);
  using EnumInterfaces = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA);
  using GetDetail = BOOL(WINAPI*)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD,
                                  PDWORD, PSP_DEVINFO_DATA);
  using GetProperty = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE, DWORD, PDWORD);
  using Destroy = BOOL(WINAPI*)(HDEVINFO);
  std::vector<utf16::String> paths;
  HMODULE setupapi = LoadLibraryW(WSTR("setupapi.dll"));
  if (!setupapi) return paths;
  auto getClassDevs = Proc<GetClassDevs>(setupapi, "SetupDiGetClassDevsW");
  auto enumInterfaces = Proc<EnumInterfaces>(setupapi, "SetupDiEnumDeviceInterfaces");
  auto getDetail = Proc<GetDetail>(setupapi, "SetupDiGetDeviceInterfaceDetailW");
  auto getProperty = Proc<GetProperty>(setupapi, "SetupDiGetDeviceRegistryPropertyW");
  auto destroy = Proc<Destroy>(setupapi, "SetupDiDestroyDeviceInfoList");
  if (getClassDevs && enumInterfaces && getDetail && getProperty && destroy) {
    HDEVINFO set = getClassDevs(&kCdRomInterfaces, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    for (DWORD i = 0; set != INVALID_HANDLE_VALUE; ++i) {
      SP_DEVICE_INTERFACE_DATA data;
      data.cbSize = sizeof data;
      if (!enumInterfaces(set, nullptr, &kCdRomInterfaces, i, &data)) break;
      DWORD size = 0;
      getDetail(set, &data, nullptr, 0, &size, nullptr);
      std::vector<BYTE> buffer(size + sizeof(WCHAR));
      auto detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buffer.data());
      detail->cbSize = sizeof *detail;
      SP_DEVINFO_DATA device;
      device.cbSize = sizeof device;
      if (!getDetail(set, &data, detail, size, nullptr, &device)) continue;
      paths.emplace_back(detail->DevicePath);
      WCHAR name[256] = {};
      DWORD type = 0;
      if (!getProperty(set, &device, SPDRP_FRIENDLYNAME, &type, reinterpret_cast<PBYTE>(name),
                       sizeof name - sizeof(WCHAR), nullptr)) {
        name[0] = 0;
      }
      names->push_back(Text(name));
    }
    if (set != INVALID_HANDLE_VALUE) destroy(set);
  }
  FreeLibrary(setupapi);
  return paths;
}

int List() {
  std::vector<std::string> names;
  const std::vector<utf16::String> paths = Interfaces(&names);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    HANDLE h = Open(paths[i], 0);
    const DWORD number = h == INVALID_HANDLE_VALUE ? 0xFFFFFFFF : DeviceNumber(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    std::printf("interface %lu: %s (%s)\n", static_cast<unsigned long>(number), Text(paths[i].c_str()).c_str(),
                names[i].c_str());
  }
  std::printf("%u interfaces\n", static_cast<unsigned>(paths.size()));
  return 0;
}

bool VistaOrLater() {
  OSVERSIONINFOW v;
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(&v) && v.dwMajorVersion > 5;
}

int OpenDrive(const utf16::String& path) {
  HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE);
  if (h == INVALID_HANDLE_VALUE) {
    std::printf("open: error %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  UCHAR inquiry[96] = {};
  const std::string answer = Scsi(h, {0x12, 0, 0, 0, 96, 0}, SCSI_IOCTL_DATA_IN, inquiry, 96);
  std::printf("inquiry: %s, device type %u\n", answer.c_str(), inquiry[0] & 0x1F);
  DWORD returned = 0;
  if (!VistaOrLater() || (inquiry[0] & 0x1F) != 5) {
    // Before Vista: the first handle stays; a second one holds the medium and turns media-change
    // notification off.
    HANDLE holder = Open(path, FILE_READ_ATTRIBUTES);
    PREVENT_MEDIA_REMOVAL prevent;
    prevent.PreventMediaRemoval = TRUE;
    const BOOL held = DeviceIoControl(holder, IOCTL_STORAGE_EJECTION_CONTROL, &prevent, sizeof prevent, nullptr, 0,
                                      &returned, nullptr);
    const BOOL quiet =
        DeviceIoControl(holder, IOCTL_STORAGE_MCN_CONTROL, &prevent, sizeof prevent, nullptr, 0, &returned, nullptr);
    std::printf("legacy lock: ejection control %s, notification %s\n", held ? "held" : "refused", quiet ? "off" : "on");
    CDROM_EXCLUSIVE_LOCK lock;
    std::memset(&lock, 0, sizeof lock);
    lock.Access.RequestType = ExclusiveAccessLockDevice;
    const BOOL locked =
        DeviceIoControl(h, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock, nullptr, 0, &returned, nullptr);
    std::printf("exclusive access: %s\n", locked ? "locked" : ("error " + std::to_string(GetLastError())).c_str());
    std::printf("eject while held: %s\n",
                Scsi(h, {0x1B, 0, 0, 0, 2, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0).c_str());
    CloseHandle(holder);
    CloseHandle(h);
    return 0;
  }
  // Vista and later: reopen through the CD-ROM interface with the same device number and take
  // exclusive access.
  const DWORD number = DeviceNumber(h);
  CloseHandle(h);
  std::vector<std::string> names;
  HANDLE device = INVALID_HANDLE_VALUE;
  for (const utf16::String& p : Interfaces(&names)) {
    HANDLE candidate = Open(p, GENERIC_READ | GENERIC_WRITE);
    if (candidate != INVALID_HANDLE_VALUE && DeviceNumber(candidate) == number) {
      device = candidate;
      std::printf("interface: %s\n", Text(p.c_str()).c_str());
      break;
    }
    if (candidate != INVALID_HANDLE_VALUE) CloseHandle(candidate);
  }
  if (device == INVALID_HANDLE_VALUE) {
    std::printf("interface: none with device number %lu\n", static_cast<unsigned long>(number));
    return 1;
  }
  CDROM_EXCLUSIVE_LOCK lock;
  std::memset(&lock, 0, sizeof lock);
  lock.Access.RequestType = ExclusiveAccessLockDevice;
  lock.Access.Flags = CDROM_LOCK_IGNORE_VOLUME;
  std::strncpy(reinterpret_cast<char*>(lock.CallerName), "Ombrevaltine", CDROM_EXCLUSIVE_CALLER_LENGTH - 1);
  const BOOL locked =
      DeviceIoControl(device, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock, nullptr, 0, &returned, nullptr);
  std::printf("exclusive access: %s\n", locked ? "locked" : ("error " + std::to_string(GetLastError())).c_str());
  HANDLE other = Open(path, GENERIC_READ | GENERIC_WRITE);
  std::printf("another handle: %s\n", Scsi(other, {0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0).c_str());
  CDROM_EXCLUSIVE_ACCESS unlock;
  unlock.RequestType = ExclusiveAccessUnlockDevice;
  unlock.Flags = 0;
  std::printf("unlock: %s\n", DeviceIoControl(device, IOCTL_CDROM_EXCLUSIVE_ACCESS, &unlock, sizeof unlock, nullptr, 0,
                                              &returned, nullptr)
                                  ? "done"
                                  : "refused");
  std::printf("another handle: %s\n", Scsi(other, {0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0).c_str());
  CloseHandle(other);
  CloseHandle(device);
  return 0;
}

// Sends a command again while the drive reports an operation in progress.
std::string Patiently(HANDLE h, const std::vector<UCHAR>& cdb, UCHAR direction, void* data, ULONG length) {
  for (;;) {
    const std::string s = Scsi(h, cdb, direction, data, length);
    if (s.rfind("2/04/", 0) != 0 && s != "6/28/00") return s;
    Sleep(5);
  }
}

uint32_t Be32(const UCHAR* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Records an image: front to back from the next writable address (block 0 of an overwritable
// medium) in transfers of the adapter's size, then closes as the medium wants.
int Record(const utf16::String& path, const char* imagePath) {
  HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE);
  std::FILE* image = std::fopen(imagePath, "rb");
  if (h == INVALID_HANDLE_VALUE || !image) {
    std::printf("record: cannot open the drive or %s\n", imagePath);
    return 1;
  }
  STORAGE_PROPERTY_QUERY query;
  std::memset(&query, 0, sizeof query);
  query.PropertyId = StorageAdapterProperty;
  STORAGE_ADAPTER_DESCRIPTOR adapter;
  DWORD returned = 0;
  DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &adapter, sizeof adapter, &returned, nullptr);
  const ULONG chunk = adapter.MaximumTransferLength / 2048 * 2048;
  UCHAR config[8] = {};
  Patiently(h, {0x46, 2, 0, 0, 0, 0, 0, 0, 8, 0}, SCSI_IOCTL_DATA_IN, config, 8);
  const unsigned profile = config[6] << 8 | config[7];
  const bool sequential = profile == 0x09 || profile == 0x0A || profile == 0x11 || profile == 0x14 || profile == 0x15 ||
                          profile == 0x1B || profile == 0x2B || profile == 0x41 || profile == 0x51;
  uint32_t lba = 0;
  if (sequential) {
    if (profile <= 0x15) {  // CD and DVD-R: track at once or incremental, no further session
      UCHAR page[60] = {};
      std::printf("write parameters: %s\n",
                  Patiently(h, {0x5A, 0, 0x05, 0, 0, 0, 0, 0, 60, 0}, SCSI_IOCTL_DATA_IN, page, 60).c_str());
      std::memset(page, 0, 6);
      page[8 + 2] = (page[8 + 2] & 0x40) | (profile <= 0x0A ? 1 : 0);
      page[8 + 3] &= 0x3F;
      std::printf("select: %s\n",
                  Patiently(h, {0x55, 0x10, 0, 0, 0, 0, 0, 0, 60, 0}, SCSI_IOCTL_DATA_OUT, page, 60).c_str());
    }
    UCHAR track[48] = {};
    Patiently(h, {0x52, 1, 0, 0, 0, 0xFF, 0, 0, 48, 0}, SCSI_IOCTL_DATA_IN, track, 48);
    lba = Be32(track + 12);
  }
  std::vector<UCHAR> buffer(chunk);
  uint64_t total = 0;
  const DWORD start = GetTickCount();
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, chunk, image);
    if (n == 0) break;
    const ULONG bytes = static_cast<ULONG>((n + 2047) / 2048 * 2048);
    std::memset(buffer.data() + n, 0, bytes - n);
    const uint16_t blocks = static_cast<uint16_t>(bytes / 2048);
    const std::string s = Patiently(h,
                                    {0x2A, 0, UCHAR(lba >> 24), UCHAR(lba >> 16), UCHAR(lba >> 8), UCHAR(lba), 0,
                                     UCHAR(blocks >> 8), UCHAR(blocks), 0},
                                    SCSI_IOCTL_DATA_OUT, buffer.data(), bytes);
    if (s != "GOOD") {
      std::printf("write at %u: %s\n", lba, s.c_str());
      return 1;
    }
    lba += blocks;
    total += bytes;
  }
  std::fclose(image);
  std::printf("written: %llu bytes in %lu ms\n", static_cast<unsigned long long>(total),
              static_cast<unsigned long>(GetTickCount() - start));
  std::printf("flush: %s\n",
              Patiently(h, {0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0).c_str());
  if (sequential) {
    const UCHAR finish = profile == 0x1B || profile == 0x2B ? 5 : profile == 0x41 || profile == 0x51 ? 6 : 2;
    std::printf("close track: %s\n",
                Patiently(h, {0x5B, 0, 1, 0, 0, 1, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0).c_str());
    std::printf("close session: %s\n",
                Patiently(h, {0x5B, 0, finish, 0, 0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0).c_str());
  }
  CloseHandle(h);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "list" && argc == 2) return List();
  if (verb == "open" && argc == 3) return OpenDrive(utf16::FromUtf8(argv[2]));
  if (verb == "record" && argc == 4) return Record(utf16::FromUtf8(argv[2]), argv[3]);
  std::fprintf(stderr, "usage: device_probe list | open PATH | record PATH IMAGE\n");
  return 2;
}
