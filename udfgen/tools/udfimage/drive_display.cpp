#include "drive_display.h"

#include <cstdio>

#include "drive/recorder/drive_recorder.h"
#include "utf16.h"

void DriveDisplay::OnNotify(void* user, uint32_t code, uintptr_t value) {
  static_cast<DriveDisplay*>(user)->Notify(code, value);
}

void DriveDisplay::OnReport(void* user, uint32_t code, uintptr_t value) {
  static_cast<DriveDisplay*>(user)->Report(code, value);
}

void DriveDisplay::Notify(uint32_t code, uintptr_t value) {
  switch (code) {
    case NotifyDriveIdentity:
      std::printf("drive: %s\n", utf16::ToUtf8(reinterpret_cast<const WCHAR*>(value)).c_str());
      break;
    case NotifyMediaProfile: {
      const auto* note = reinterpret_cast<const MediaProfileNote*>(value);
      profileName_ = utf16::ToUtf8(note->name);
      std::printf("medium: %s (profile %04X)\n", profileName_.c_str(), note->profile);
      break;
    }
    case NotifyCapacity:
      // Writing prepared may tell it again; the medium is shown once.
      if (freeBlocks_ < 0)
        std::printf("capacity: %llu blocks of 2048 bytes free (%.1f MiB)\n", static_cast<unsigned long long>(value),
                    double(value) / 512.0);
      freeBlocks_ = static_cast<int64_t>(value);
      break;
    case NotifyFormatting:
      StartPhase("formatting");
      break;
    case NotifyErasing:
      StartPhase("erasing");
      break;
    case NotifyFirstData:
      StartPhase("lead-in");
      break;
    case NotifyClosing:
      StartPhase("closing");
      break;
    case NotifyFinalising:
      StartPhase("finalising");
      break;
    case NotifyProgress: {
      const auto* note = reinterpret_cast<const ProgressNote*>(value);
      DrawPhase(note->current, note->maximum);
      break;
    }
    case NotifyProgressEnded:
      EndPhase();
      break;
    default:
      break;
  }
  std::fflush(stdout);
}

void DriveDisplay::StartPhase(const char* name) {
  EndPhase();
  phase_ = name;
  if (!bars_) std::printf("%s\n", name);
}

void DriveDisplay::DrawPhase(uint32_t current, uint32_t maximum) {
  if (!bars_ || phase_ == nullptr || maximum == 0) return;
  constexpr uint32_t kWidth = 30;
  const uint32_t filled = static_cast<uint32_t>(uint64_t{current} * kWidth / maximum);
  char bar[kWidth + 1];
  for (uint32_t i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  std::fprintf(stderr, "\r%-10s [%s] %3u%%", phase_, bar, static_cast<unsigned>(uint64_t{current} * 100 / maximum));
  std::fflush(stderr);
  phaseDrawn_ = true;
}

void DriveDisplay::EndPhase() {
  if (phaseDrawn_) std::fputc('\n', stderr);
  phaseDrawn_ = false;
  phase_ = nullptr;
}

void DriveDisplay::Report(uint32_t code, uintptr_t value) {
  if (!error_.empty()) return;
  const int number = static_cast<int>(static_cast<intptr_t>(value));
  char text[160];
  refused_ = true;
  switch (code) {
    case ReportOpenFailed:
      std::snprintf(text, sizeof text, "the drive cannot be opened (error %d)", number);
      break;
    case ReportAdapterQuery:
      std::snprintf(text, sizeof text, "the drive's adapter does not tell its transfer limits");
      break;
    case ReportNotCdDvd:
      std::snprintf(text, sizeof text, "the device is not a CD/DVD drive");
      break;
    case ReportNoMedium:
      std::snprintf(text, sizeof text, "there is no medium in the drive");
      break;
    case ReportProfile:
      if (value == 0)
        std::snprintf(text, sizeof text, "the drive reports no medium it can record");
      else
        std::snprintf(text, sizeof text, "the medium (profile %04X) is not one udfimage can record",
                      static_cast<unsigned>(value));
      break;
    case ReportNotWritable:
      std::snprintf(text, sizeof text, "the medium is not writable");
      break;
    case ReportNotBlank:
      std::snprintf(text, sizeof text,
                    "the medium is not blank (a rewritable one is erased or overwritten with --erase)");
      break;
    case ReportDelivery:
      refused_ = false;
      std::snprintf(text, sizeof text, "a command did not reach the drive (error %d)", number);
      break;
    case ReportStatus:
      refused_ = false;
      std::snprintf(text, sizeof text, "the drive answered a command with SCSI status %02X", number);
      break;
    case ReportSense: {
      refused_ = false;
      const auto* bytes = reinterpret_cast<const uint8_t*>(value);
      // A unit attention for a medium change is the drive layer's answer to another disc put in.
      const char* why = bytes[1] == 6 && bytes[2] == 0x28 ? "the medium was changed: " : "";
      std::snprintf(text, sizeof text, "%sthe drive failed command %02X with sense %X/%02X/%02X", why, bytes[0],
                    bytes[1], bytes[2], bytes[3]);
      break;
    }
    default:
      refused_ = false;
      std::snprintf(text, sizeof text, "the drive layer reported error %u", code);
      break;
  }
  EndPhase();
  error_ = text;
}
