#pragma once
// The device paths of the machine's drives: "\\.\X:" (and "\\?\X:") for a drive letter, "\\.\CdRomN"
// for CD-ROM device N, and the CD-ROM device-interface path of each CD/DVD drive as the setup API
// lists it ("\\?\scsi#cdrom&ven_...&prod_...#...#{53f56308-b6bf-11d0-94f2-00a0c91efb8b}").
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/mmc/recorder.h"
#include "win32/base.h"

namespace winhost::devices {

// The CD-ROM device interface class (GUID_DEVINTERFACE_CDROM).
constexpr GUID kCdRomInterfaceClass = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

struct DevicePath {
  enum class Kind : uint8_t { NotADevice, Letter, CdRom, Interface } kind = Kind::NotADevice;
  char letter = 0;      // upper case
  uint32_t number = 0;  // \\.\CdRomN
};

DevicePath ParseDevicePath(std::u16string_view path);

// The device-interface path of a CD/DVD drive.
std::u16string InterfacePath(const mmc::DriveConfig& config, char letter);

}  // namespace winhost::devices
