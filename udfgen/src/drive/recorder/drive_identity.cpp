// What the drive is and can do: its INQUIRY identity and whether it can eject and load a disc.
#include <new>

#include "drive/commands/big_endian.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/drive_recorder.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint32_t kFeatureRemovableMedium = 0x0003;
constexpr uint8_t kCapabilitiesPage = 0x2A;
constexpr uint8_t kEjectBit = 0x08;
constexpr uint8_t kPopUpLoader = 0x02;  // loading mechanism type 010b

// The eject bit and the loading mechanism share one byte layout in the Removable Medium feature
// (MMC-5 5.3.4) and in the capabilities page (MMC-3 5.5.10, byte 6).
uint32_t CapabilitiesFrom(uint8_t flags) {
  uint32_t capabilities = 0;
  if ((flags & kEjectBit) != 0) capabilities |= kCanEject;
  if ((flags >> 5) != kPopUpLoader) capabilities |= kCanLoad;
  return capabilities;
}

// One INQUIRY text field without its trailing blanks and NULs.
uint32_t TrimmedLength(const uint8_t* field, uint32_t length) {
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == 0)) --length;
  return length;
}

}  // namespace

uint32_t ReadDriveCapabilities(DriveDevice* device) {
  alignas(16) uint8_t feature[16] = {};
  ScsiResult result;
  if (ScsiExecute(device, GetConfigurationCommand(kFeatureRemovableMedium, feature, sizeof feature), &result) == 0 &&
      result.status == ScsiStatusGood && uint64_t{Big32(feature)} + 4 >= 16 && feature[11] == 4)
    return CapabilitiesFrom(feature[12]);
  ModePage page;
  if (ReadModePage(device, kCapabilitiesPage, &result, &page) == 0 && page.arrived && page.pageLength >= 6)
    return CapabilitiesFrom(page.page()[6]);
  return 0;
}

int ReadDriveIdentity(DriveRecorder* recorder, WCHAR** identity) {
  *identity = nullptr;
  alignas(16) uint8_t inquiry[kInquiryLength] = {};
  ScsiResult result;
  int error = ScsiExecute(recorder->device, InquiryCommand(inquiry), &result);
  if (error == 0 && result.status == ScsiStatusGood) {
    if (result.transferred < 36)
      error = KYUDF_E_BAD_DEVICE_DATA;
    else if ((inquiry[0] & 0xE0) != 0)
      error = KYUDF_E_DRIVE_REPORTED;
  }
  if (!ScsiCheck(&result, recorder, error, true)) return KYUDF_E_DRIVE_REPORTED;
  if ((inquiry[0] & 0x1F) != kCdDvdDevice) {
    Report(recorder, ReportNotCdDvd);
    return KYUDF_E_DRIVE_REPORTED;
  }
  // Vendor, product and revision, joined by single blanks: at most 8 + 1 + 16 + 1 + 4 characters.
  char text[32];
  uint32_t length = 0;
  const struct { uint32_t offset, size; } fields[] = {{8, 8}, {16, 16}, {32, 4}};
  for (const auto& field : fields) {
    if (field.offset != 8) text[length++] = ' ';
    const uint32_t used = TrimmedLength(inquiry + field.offset, field.size);
    for (uint32_t i = 0; i < used; ++i) text[length++] = static_cast<char>(inquiry[field.offset + i]);
  }
  auto* wide = new (std::nothrow) WCHAR[length + 1];
  if (wide == nullptr) return KYUDF_E_NO_MEMORY;
  const int converted = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide, static_cast<int>(length));
  if (converted == 0) {
    delete[] wide;
    return KYUDF_E_NO_MEMORY;
  }
  wide[converted] = 0;
  *identity = wide;
  return 0;
}
