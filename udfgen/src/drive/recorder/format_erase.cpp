// Formatting and erasing: FORMAT UNIT with its parameter list, BLANK, and waiting for the drive to
// finish the work it does in the background.
#include "drive/commands/big_endian.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint32_t kBlankEstimateCd = 45;
constexpr uint32_t kBlankEstimate = 260;

}  // namespace

int SendFormatUnit(DriveRecorder* recorder, const FormatUnitList& list) {
  alignas(16) uint8_t parameters[kFormatListLength] = {};
  parameters[1] = static_cast<uint8_t>(0x02 | (list.overwrite ? 0x80 : 0) | (list.noCertification ? 0x20 : 0));
  PutBig16(parameters + 2, 8);
  PutBig32(parameters + 4, list.blocks);
  parameters[8] = static_cast<uint8_t>(list.type << 2 | (list.subtype & 0x03));
  PutBig24(parameters + 9, list.parameter);
  return SendChecked(recorder, FormatUnitCommand(list.completeList, parameters)) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

int FormatMedium(DriveRecorder* recorder, bool grow) {
  const FormatUnitList list = {.blocks = 0,
                               .type = grow ? FormatTypeQuickGrow : FormatTypeQuick,
                               .parameter = recorder->stagingSize / kBlockSize};
  if (const int error = SendFormatUnit(recorder, list)) return error;
  return WaitUntilReady(recorder);
}

int WaitBackgroundDone(DriveRecorder* recorder, bool restart) {
  if (const int error = RepeatWhileInProgress(recorder, StartStopUnitCommand(true, StopDisc), false)) return error;
  if (restart && !SendChecked(recorder, StartStopUnitCommand(false, StartDisc))) return KYUDF_E_DRIVE_REPORTED;
  return 0;
}

int FormatToRestrictedOverwrite(DriveRecorder* recorder) {
  if (recorder->profile != ProfileDvdRwSequential || (recorder->options & OptionFormatRestricted) == 0) return 0;
  Notify(recorder, NotifyFormatting);
  ProgressStart(recorder, 0);
  if (const int error = FormatMedium(recorder, false)) return error;
  ProgressEnd(recorder);
  return 0;
}

int FormatBdr(DriveRecorder* recorder) {
  if (const int error = SetWriteSpeed(recorder, SpeedSilent)) return error;
  ScsiResult result;
  FormatCapacities capacities;
  const int error = ReadFormatCapacities(recorder->device, &result, &capacities);
  if (!CheckAnswer(&result, recorder, error, capacities.arrived, true)) return KYUDF_E_DRIVE_REPORTED;
  const FormatDescriptor* spare = nullptr;
  for (uint32_t i = 0; i < capacities.count && spare == nullptr; ++i)
    if (capacities.formats[i].type == FormatTypeBdrSpare) spare = &capacities.formats[i];
  if (spare == nullptr) {
    Report(recorder, ReportNotWritable);
    return KYUDF_E_DRIVE_REPORTED;
  }
  Notify(recorder, NotifyFormatting);
  ProgressStart(recorder, 0);
  const FormatUnitList list = {.blocks = spare->blocks,
                               .type = spare->type,
                               .subtype = spare->subtype,
                               .parameter = spare->parameter,
                               .overwrite = true};
  if (const int sent = SendFormatUnit(recorder, list)) return sent;
  if (const int waited = WaitUntilReady(recorder)) return waited;
  ProgressEnd(recorder);
  return 0;
}

int BlankMedium(DriveRecorder* recorder) {
  if (const int error = SetWriteSpeed(recorder, SpeedSilent)) return error;
  Notify(recorder, NotifyErasing);
  ProgressStart(recorder, IsCdProfile(recorder->profile) ? kBlankEstimateCd : kBlankEstimate);
  if (recorder->profile == ProfileDvdRwSequential && (recorder->options & OptionQuickFormat) &&
      recorder->restrictedOverwritePresent) {
    // A DVD-RW that can be put in restricted overwrite is blanked by a quick format.
    if (const int error = FormatMedium(recorder, false)) return error;
  } else {
    if (!SendChecked(recorder, BlankMinimalCommand())) return KYUDF_E_DRIVE_REPORTED;
    if (const int error = WaitBackgroundDone(recorder, true)) return error;
  }
  ProgressEnd(recorder);
  return 0;
}

int AllowOverwrite(DriveRecorder* recorder) {
  if (recorder->profile == ProfileDvdRwRestricted && (recorder->options & OptionQuickFormat) == 0) {
    recorder->formattedLimit = 0;
    return BlankMedium(recorder);
  }
  recorder->overwriteAllowed = true;  // the old content is simply overwritten
  return 0;
}
