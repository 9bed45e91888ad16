// Device handles through the Win32 calls a drive layer makes: device paths, the setup API loaded at
// run time, SCSI pass-through and its checks, exclusive access, removal prevention, time-outs.
// <winioctl.h> before the driver headers: mingw-w64's <ntddcdrm.h> otherwise brings a clashing
// <ntddstor.h>.
#include <windows.h>
#include <winioctl.h>
#include <ntddcdrm.h>
#include <ntddscsi.h>
#include <setupapi.h>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devices/drive_store.h"
#include "test_machine.h"

namespace winhost::test {
namespace {

namespace fs = std::filesystem;

const GUID kCdRomClass = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// Adds drive `letter` to the test machine with a medium of the kind (null: none).
void AddDrive(char letter, const char* medium, uint32_t number, const std::function<void(mmc::DriveConfig&)>& tune = {},
              const std::string& faults = "") {
  const std::string folder = devices::RecorderFolder(Root(), letter);
  fs::remove_all(folder);
  fs::create_directories(folder);
  mmc::DriveConfig config;
  config.deviceNumber = number;
  config.clockSpeed = 1000;
  if (tune) tune(config);
  ASSERT_TRUE(devices::WriteDriveConfig(folder, config));
  if (!faults.empty()) WriteHostFile(folder + "/faults", faults);
  std::string error;
  auto session = devices::DriveSession::Open(folder, &error);
  ASSERT_TRUE(session) << error;
  session->state().drive.medium = mmc::Medium(medium ? mmc::FindMediumType(medium) : nullptr);
  ASSERT_TRUE(session->Save());
}

std::size_t LoggedCommands(char letter) {
  return devices::LastCommands(devices::RecorderFolder(Root(), letter), 1000).size();
}

HANDLE Open(const std::u16string& path, DWORD access = GENERIC_READ | GENERIC_WRITE) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// One SCSI_PASS_THROUGH_DIRECT request with its sense area, as a drive layer builds it.
struct Request {
  SCSI_PASS_THROUGH_DIRECT header{};
  UCHAR sense[32]{};
};

struct Outcome {
  BOOL ok = FALSE;
  DWORD error = 0;
  DWORD returned = 0;
  Request request;
  std::string Sense() const {
    if (!ok) return "error " + std::to_string(error);
    if (request.header.ScsiStatus == 0) return "GOOD";
    char text[24];
    std::snprintf(text, sizeof text, "%X/%02X/%02X", request.sense[2] & 0x0F, request.sense[12], request.sense[13]);
    return request.header.SenseInfoLength ? text : "no sense data";
  }
};

Outcome Scsi(HANDLE h, std::vector<UCHAR> cdb, UCHAR dataIn = SCSI_IOCTL_DATA_UNSPECIFIED, void* data = nullptr,
             ULONG length = 0, ULONG timeout = 3600, const std::function<void(Request&)>& spoil = {}) {
  Outcome o;
  Request& r = o.request;
  r.header.Length = sizeof r.header;
  r.header.CdbLength = static_cast<UCHAR>(cdb.size());
  r.header.SenseInfoLength = sizeof r.sense;
  r.header.SenseInfoOffset = offsetof(Request, sense);
  r.header.DataIn = dataIn;
  r.header.DataTransferLength = length;
  r.header.DataBuffer = data;
  r.header.TimeOutValue = timeout;
  std::copy(cdb.begin(), cdb.begin() + std::min<std::size_t>(cdb.size(), 16), r.header.Cdb);
  if (spoil) spoil(r);
  o.ok = DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &r, sizeof r, &r, sizeof r, &o.returned, nullptr);
  o.error = o.ok ? 0 : GetLastError();
  return o;
}

Outcome Inquiry(HANDLE h, std::vector<UCHAR>& data) {
  data.assign(96, 0);
  return Scsi(h, {0x12, 0, 0, 0, 96, 0}, SCSI_IOCTL_DATA_IN, data.data(), 96);
}

DWORD DeviceNumber(HANDLE h) {
  STORAGE_DEVICE_NUMBER n{};
  DWORD returned = 0;
  if (!DeviceIoControl(h, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &n, sizeof n, &returned, nullptr)) return ~0u;
  return returned == sizeof n ? n.DeviceNumber : ~0u;
}

// An entry point of a loaded library as its own type.
template <class F>
F Proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The CD-ROM interfaces of the machine, listed through the setup API loaded at run time.
std::vector<std::u16string> Interfaces() {
  using GetClassDevs = HDEVINFO(WINAPI*)(const GUID*, PCWSTR, HWND, DWORD);
  using EnumInterfaces = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA);
  using GetDetail = BOOL(WINAPI*)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD,
                                  PDWORD, PSP_DEVINFO_DATA);
  using Destroy = BOOL(WINAPI*)(HDEVINFO);
  std::vector<std::u16string> paths;
  HMODULE setupapi = LoadLibraryW(WSTR("setupapi.dll"));
  if (!setupapi) return paths;
  auto getClassDevs = Proc<GetClassDevs>(setupapi, "SetupDiGetClassDevsW");
  auto enumInterfaces = Proc<EnumInterfaces>(setupapi, "SetupDiEnumDeviceInterfaces");
  auto getDetail = Proc<GetDetail>(setupapi, "SetupDiGetDeviceInterfaceDetailW");
  auto destroy = Proc<Destroy>(setupapi, "SetupDiDestroyDeviceInfoList");
  EXPECT_TRUE(getClassDevs && enumInterfaces && getDetail && destroy &&
              GetProcAddress(setupapi, "SetupDiGetDeviceRegistryPropertyW"));
  HDEVINFO set = getClassDevs(&kCdRomClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  EXPECT_NE(set, INVALID_HANDLE_VALUE);
  for (DWORD i = 0;; ++i) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!enumInterfaces(set, nullptr, &kCdRomClass, i, &data)) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
      break;
    }
    DWORD size = 0;
    EXPECT_FALSE(getDetail(set, &data, nullptr, 0, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(size);
    auto detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buffer.data());
    detail->cbSize = 6;  // the 32-bit Windows size: not this build's record
    EXPECT_FALSE(getDetail(set, &data, detail, size, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    detail->cbSize = sizeof *detail;
    EXPECT_TRUE(getDetail(set, &data, detail, size, nullptr, nullptr));
    paths.emplace_back(detail->DevicePath);
  }
  EXPECT_TRUE(destroy(set));
  FreeLibrary(setupapi);
  return paths;
}

class Devices : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    AddDrive('E', "DVD+RW", 1);
    AddDrive('F', "CD-R", 0);
    AddDrive('G', nullptr, 2, {}, "device disk\n");
  }
};

TEST_F(Devices, PathsNameTheDrives) {
  struct Case {
    std::u16string path;
    DWORD number;  // ~0: the open fails with file not found
  };
  const Case cases[] = {{WSTR("\\\\.\\E:"), 1}, {WSTR("\\\\?\\e:"), 1},   {WSTR("\\\\.\\CdRom0"), 0},
                        {WSTR("\\\\.\\F:"), 0}, {WSTR("\\\\.\\Q:"), ~0u}, {WSTR("\\\\.\\CdRom2"), ~0u}};
  for (const Case& c : cases) {
    HANDLE h = Open(c.path);
    if (c.number == ~0u) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
      continue;
    }
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DeviceNumber(h), c.number);
    CloseHandle(h);
  }
}

TEST_F(Devices, SetupApiListsTheInterfacesInDeviceNumberOrder) {
  // G: answers as a disk: it has no CD-ROM interface.
  const std::vector<std::u16string> paths = Interfaces();
  ASSERT_EQ(paths.size(), 2u);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    HANDLE h = Open(paths[i]);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DeviceNumber(h), i);
    CloseHandle(h);
  }
}

TEST_F(Devices, DisksAnswerAsDisks) {
  for (const char16_t* path : {WSTR("\\\\.\\C:"), WSTR("\\\\.\\G:")}) {
    HANDLE h = Open(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    STORAGE_DEVICE_NUMBER n{};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &n, sizeof n, &returned, nullptr));
    EXPECT_EQ(n.DeviceType, static_cast<DWORD>(FILE_DEVICE_DISK));
    std::vector<UCHAR> data;
    ASSERT_EQ(Inquiry(h, data).Sense(), "GOOD");
    EXPECT_EQ(data[0] & 0x1F, 0);
    CDROM_EXCLUSIVE_LOCK lock{};
    lock.Access.RequestType = ExclusiveAccessLockDevice;
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    CloseHandle(h);
  }
}

TEST_F(Devices, ExclusiveAccessServesTheLockingHandleOnly) {
  HANDLE owner = Open(WSTR("\\\\.\\E:"));
  HANDLE other = Open(WSTR("\\\\.\\E:"));
  ASSERT_NE(owner, INVALID_HANDLE_VALUE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  CDROM_EXCLUSIVE_LOCK lock{};
  lock.Access.RequestType = ExclusiveAccessLockDevice;
  lock.Access.Flags = CDROM_LOCK_IGNORE_VOLUME;
  std::strcpy(reinterpret_cast<char*>(lock.CallerName), "Ombrevaltine");
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(owner, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock, nullptr, 0, &returned, nullptr));
  CDROM_EXCLUSIVE_ACCESS query{ExclusiveAccessQueryState, 0};
  CDROM_EXCLUSIVE_LOCK_STATE state{};
  ASSERT_TRUE(DeviceIoControl(other, IOCTL_CDROM_EXCLUSIVE_ACCESS, &query, sizeof query, &state, sizeof state,
                              &returned, nullptr));
  EXPECT_TRUE(state.LockState);
  EXPECT_STREQ(reinterpret_cast<char*>(state.CallerName), "Ombrevaltine");

  std::vector<UCHAR> data;
  EXPECT_EQ(Inquiry(owner, data).Sense(), "GOOD");
  EXPECT_EQ(Inquiry(other, data).Sense(), "error 5");
  EXPECT_FALSE(
      DeviceIoControl(other, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CDROM_EXCLUSIVE_ACCESS unlock{ExclusiveAccessUnlockDevice, 0};
  EXPECT_FALSE(
      DeviceIoControl(other, IOCTL_CDROM_EXCLUSIVE_ACCESS, &unlock, sizeof unlock, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  // A name with characters outside the allowed set is refused.
  std::strcpy(reinterpret_cast<char*>(lock.CallerName), "a/b");
  EXPECT_FALSE(
      DeviceIoControl(other, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock, nullptr, 0, &returned, nullptr));

  // Closing the owner's handle releases the lock.
  CloseHandle(owner);
  EXPECT_EQ(Inquiry(other, data).Sense(), "GOOD");
  ASSERT_TRUE(DeviceIoControl(other, IOCTL_CDROM_EXCLUSIVE_ACCESS, &query, sizeof query, &state, sizeof state,
                              &returned, nullptr));
  EXPECT_FALSE(state.LockState);
  CloseHandle(other);
}

TEST_F(Devices, MalformedRequestsLeaveTheDriveUntouched) {
  HANDLE h = Open(WSTR("\\\\.\\F:"));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  alignas(8) UCHAR buffer[0x40000];
  struct Case {
    const char* what;
    std::function<void(Request&)> spoil;
    DWORD error;
  };
  const Case cases[] = {
      {"a 17-byte CDB", [](Request& r) { r.header.CdbLength = 17; }, ERROR_INVALID_PARAMETER},
      {"no CDB", [](Request& r) { r.header.CdbLength = 0; }, ERROR_INVALID_PARAMETER},
      {"direction 4", [](Request& r) { r.header.DataIn = 4; }, ERROR_INVALID_PARAMETER},
      {"another record size", [](Request& r) { r.header.Length = 44 + 4; }, ERROR_REVISION_MISMATCH},
      {"no time-out", [](Request& r) { r.header.TimeOutValue = 0; }, ERROR_INVALID_PARAMETER},
      {"sense area past the buffer", [](Request& r) { r.header.SenseInfoOffset = sizeof(Request); },
       ERROR_INVALID_PARAMETER},
      {"more than the adapter moves", [&](Request& r) { r.header.DataTransferLength = sizeof buffer; },
       ERROR_INVALID_PARAMETER},
      {"a buffer off the alignment", [&](Request& r) { r.header.DataBuffer = buffer + 1; }, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    const std::size_t before = LoggedCommands('F');
    const Outcome o = Scsi(h, {0x12, 0, 0, 0, 96, 0}, SCSI_IOCTL_DATA_IN, buffer, 96, 3600, c.spoil);
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.error, c.error) << c.what;
    EXPECT_EQ(LoggedCommands('F'), before) << c.what;
  }
  // A handle without write access sends no SCSI commands.
  HANDLE reader = Open(WSTR("\\\\.\\F:"), GENERIC_READ);
  std::vector<UCHAR> data;
  EXPECT_EQ(Inquiry(reader, data).Sense(), "error 5");
  CloseHandle(reader);
  CloseHandle(h);
}

TEST_F(Devices, PassThroughReturnsStatusSenseAndLength) {
  HANDLE h = Open(WSTR("\\\\.\\G:"));  // the disk: INQUIRY only
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<UCHAR> data;
  Outcome o = Inquiry(h, data);
  ASSERT_EQ(o.Sense(), "GOOD");
  EXPECT_EQ(o.request.header.DataTransferLength, 96u);
  EXPECT_EQ(o.request.header.SenseInfoLength, 0);
  o = Scsi(h, {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0}, SCSI_IOCTL_DATA_IN, data.data(), 34);
  EXPECT_EQ(o.Sense(), "5/20/00");
  EXPECT_EQ(o.request.header.SenseInfoLength, 18);
  EXPECT_EQ(o.returned, offsetof(Request, sense) + 18);
  CloseHandle(h);

  // The buffered form carries the data inside the request.
  h = Open(WSTR("\\\\.\\F:"));
  struct Buffered {
    SCSI_PASS_THROUGH header;
    UCHAR sense[32];
    UCHAR data[96];
  } b{};
  b.header.Length = sizeof b.header;
  b.header.CdbLength = 6;
  b.header.SenseInfoLength = sizeof b.sense;
  b.header.SenseInfoOffset = offsetof(Buffered, sense);
  b.header.DataIn = SCSI_IOCTL_DATA_IN;
  b.header.DataTransferLength = 96;
  b.header.DataBufferOffset = offsetof(Buffered, data);
  b.header.TimeOutValue = 10;
  const UCHAR inquiry[6] = {0x12, 0, 0, 0, 96, 0};
  std::copy(inquiry, inquiry + 6, b.header.Cdb);
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH, &b, sizeof b, &b, sizeof b, &returned, nullptr));
  EXPECT_EQ(b.data[0], 0x05);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data + 8), 7), "WINHOST");
  EXPECT_EQ(returned, sizeof b);
  CloseHandle(h);
}

TEST_F(Devices, AdapterAndDeviceProperties) {
  HANDLE h = Open(WSTR("\\\\.\\E:"));
  STORAGE_PROPERTY_QUERY q{StorageAdapterProperty, PropertyStandardQuery, {0}};
  STORAGE_ADAPTER_DESCRIPTOR a{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, &a, sizeof a, &returned, nullptr));
  EXPECT_EQ(returned, 32u);
  EXPECT_EQ(a.MaximumTransferLength, 0x20000u);
  EXPECT_EQ(a.AlignmentMask, 1u);
  // Asked with just the header, it tells the whole size.
  STORAGE_DESCRIPTOR_HEADER header{};
  ASSERT_TRUE(
      DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, &header, sizeof header, &returned, nullptr));
  EXPECT_EQ(returned, sizeof header);
  EXPECT_EQ(header.Size, 32u);
  q.PropertyId = StorageDeviceProperty;
  std::vector<BYTE> d(256);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, d.data(), 256, &returned, nullptr));
  auto device = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(d.data());
  EXPECT_EQ(device->DeviceType, 5);
  EXPECT_STREQ(reinterpret_cast<char*>(d.data() + device->VendorIdOffset), "WINHOST");
  STORAGE_DEVICE_NUMBER n;
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &n, 8, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  CloseHandle(h);
}

TEST_F(Devices, EjectionControlHoldsTheMediumUntilTheHandleCloses) {
  AddDrive('H', "CD-R", 3);
  HANDLE holder = CreateFileW(WSTR("\\\\.\\H:"), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  HANDLE writer = Open(WSTR("\\\\.\\H:"));
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  PREVENT_MEDIA_REMOVAL prevent{TRUE};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(holder, IOCTL_STORAGE_EJECTION_CONTROL, &prevent, sizeof prevent, nullptr, 0, &returned,
                              nullptr));
  ASSERT_TRUE(
      DeviceIoControl(holder, IOCTL_STORAGE_MCN_CONTROL, &prevent, sizeof prevent, nullptr, 0, &returned, nullptr));
  // The holding handle has no read or write access: it sends no commands itself.
  std::vector<UCHAR> data;
  EXPECT_EQ(Inquiry(holder, data).Sense(), "error 5");
  EXPECT_EQ(Scsi(writer, {0x1B, 0, 0, 0, 0x02, 0}).Sense(), "5/53/02");
  CloseHandle(holder);
  EXPECT_EQ(Scsi(writer, {0x1B, 0, 0, 0, 0x02, 0}).Sense(), "GOOD");
  EXPECT_EQ(Scsi(writer, {0x00, 0, 0, 0, 0, 0}).Sense(), "2/3A/02");
  CloseHandle(writer);
}

TEST_F(Devices, ACommandThatOutlastsItsTimeOutFails) {
  // The drive's clock runs 1000 times faster: a 5-second delay is 5 ms.
  AddDrive('I', "DVD-RW", 4, {}, "TEST_UNIT_READY 1 delay 5\n");
  HANDLE h = Open(WSTR("\\\\.\\I:"));
  EXPECT_EQ(Scsi(h, {0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 2).Sense(), "error 121");
  EXPECT_EQ(Scsi(h, {0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 2).Sense(), "GOOD");
  // A full format of a DVD-RW takes about half an hour of drive time; waited for with a time-out of
  // 60 s, the request fails with 121 and the drive goes on formatting.
  UCHAR list[12] = {0, 0, 0, 8, 0, 0, 0, 0, 0x10 << 2, 0, 0, 16};
  EXPECT_EQ(Scsi(h, {0x04, 0x11, 0, 0, 0, 0}, SCSI_IOCTL_DATA_OUT, list, sizeof list, 60).Sense(), "error 121");
  EXPECT_EQ(Scsi(h, {0, 0, 0, 0, 0, 0}).Sense(), "2/04/04");
  CloseHandle(h);
}

TEST_F(Devices, TheCommandLogKeepsItsLastLinesInPlace) {
  // A long log keeps its last 500 lines, rewritten in place: another process's open of the log (an
  // open of its own here) goes on writing into the same file.
  AddDrive('K', nullptr, 6);
  const std::string folder = devices::RecorderFolder(Root(), 'K');
  const std::string log = folder + "/commands.log";
  devices::LogCommand(folder, "first");
  struct stat before {};
  ASSERT_EQ(stat(log.c_str(), &before), 0);
  const int other = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  const std::string filler(200, 'x');
  for (int i = 0; i < 2000; ++i) devices::LogCommand(folder, "line " + std::to_string(i) + " " + filler);
  const std::string late = "written by another process\n";
  EXPECT_EQ(write(other, late.data(), late.size()), static_cast<ssize_t>(late.size()));
  close(other);
  struct stat after {};
  ASSERT_EQ(stat(log.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  const std::vector<std::string> lines = devices::LastCommands(folder, 100000);
  ASSERT_GE(lines.size(), 501u);
  EXPECT_LT(lines.size(), 1500u) << "the log was not shortened";
  EXPECT_EQ(lines.back(), "written by another process");
  // The lines kept run on without a gap up to the last one written here.
  ASSERT_EQ(lines.front().rfind("line ", 0), 0u) << lines.front();
  const std::size_t first = std::stoul(lines.front().substr(5));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    ASSERT_EQ(lines[i], "line " + std::to_string(first + i) + " " + filler) << i;
  }
  EXPECT_EQ(first + lines.size() - 1, 2000u);
}

TEST_F(Devices, OtherHandlesTakeNoDeviceRequests) {
  HANDLE file = CreateFileW(WSTR("C:\\plain.txt"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  STORAGE_DEVICE_NUMBER n;
  DWORD returned = 0;
  EXPECT_FALSE(DeviceIoControl(file, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &n, sizeof n, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(file);
  EXPECT_FALSE(DeviceIoControl(reinterpret_cast<HANDLE>(0x7777), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &n,
                               sizeof n, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A host drive that is not there does not open.
  AddDrive('J', nullptr, 5, [](mmc::DriveConfig& c) { c.hostDevice = "/dev/no-such-sr"; });
  EXPECT_EQ(Open(WSTR("\\\\.\\J:")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace winhost::test
