// Which medium is in the drive: the current profile, its name, and the strategy that records it.
#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"
#include "wtext.h"

namespace {

// How a profile is handled: recorded by a strategy, or refused with an error report.
enum class Handling { RefusedProfile, RefusedNotWritable, Recorded };

struct ProfileEntry {
  uint32_t profile;
  const WCHAR* name;
  Handling handling;
  const MediaStrategy* strategy;
  bool writeOnce;
  uint32_t stagingSize;
};

// MMC-5 5.3.1, the profile list.
const ProfileEntry kProfiles[] = {
    {0x00, WSTR("No media"), Handling::RefusedProfile, nullptr, false, kStagingSize},
    {0x01, WSTR("Non removable"), Handling::RefusedProfile, nullptr, false, kStagingSize},
    {0x02, WSTR("Removable"), Handling::RefusedProfile, nullptr, false, kStagingSize},
    {0x03, WSTR("MO Erasable"), Handling::RefusedProfile, nullptr, false, kStagingSize},
    {0x04, WSTR("Optical write once"), Handling::RefusedProfile, nullptr, false, kStagingSize},
    {0x05, WSTR("ASMO"), Handling::RefusedProfile, nullptr, false, kStagingSize},
    {0x08, WSTR("CD-ROM"), Handling::RefusedNotWritable, nullptr, true, kStagingSize},
    {0x09, WSTR("CD-R"), Handling::Recorded, &SequentialStrategy, true, kStagingSize},
    {0x0A, WSTR("CD-RW"), Handling::Recorded, &SequentialStrategy, false, kStagingSize},
    {0x10, WSTR("DVD-ROM"), Handling::RefusedNotWritable, nullptr, true, kStagingSize},
    {0x11, WSTR("DVD-R"), Handling::Recorded, &SequentialStrategy, true, kStagingSize},
    {0x12, WSTR("DVD-RAM"), Handling::Recorded, &RandomWriteStrategy, false, kStagingSize},
    {0x13, WSTR("DVD-RW"), Handling::Recorded, &RestrictedOverwriteStrategy, false, kStagingSize},
    {0x14, WSTR("DVD-RW"), Handling::Recorded, &SequentialStrategy, false, kStagingSize},
    {0x15, WSTR("DVD-R Dual Layer"), Handling::Recorded, &SequentialStrategy, true, kStagingSize},
    {0x16, WSTR("DVD-R Dual Layer Jump"), Handling::RefusedProfile, nullptr, true, kStagingSize},
    {0x17, WSTR("DVD-RW Dual Layer"), Handling::Recorded, &SequentialStrategy, false, kStagingSize},
    {0x1A, WSTR("DVD+RW"), Handling::Recorded, &PlusRwStrategy, false, kStagingSize},
    {0x1B, WSTR("DVD+R"), Handling::Recorded, &PlusRStrategy, true, kStagingSize},
    {0x2A, WSTR("DVD+RW Dual Layer"), Handling::Recorded, &PlusRwStrategy, false, kStagingSize},
    {0x2B, WSTR("DVD+R Dual Layer"), Handling::Recorded, &PlusRStrategy, true, kStagingSize},
    {0x40, WSTR("BluRay ROM"), Handling::RefusedNotWritable, nullptr, true, kStagingSize},
    {0x41, WSTR("BluRay-R"), Handling::Recorded, &BdrStrategy, true, kLargeStagingSize},
    {0x42, WSTR("BluRay-RRM"), Handling::RefusedProfile, nullptr, true, kLargeStagingSize},
    {0x43, WSTR("BluRay-RE"), Handling::Recorded, &RandomWriteStrategy, false, kLargeStagingSize},
    {0x50, WSTR("HD DVD-ROM"), Handling::RefusedNotWritable, nullptr, true, kStagingSize},
    {0x51, WSTR("HD DVD-R"), Handling::Recorded, &PlusRStrategy, true, kLargeStagingSize},
    {0x52, WSTR("HD DVD-RAM"), Handling::Recorded, &RandomWriteStrategy, false, kLargeStagingSize},
};

const ProfileEntry kUnknownProfile = {0xFFFF, WSTR("Unknown Media"), Handling::RefusedProfile, nullptr,
                                      false,  kStagingSize};

const ProfileEntry& FindProfile(uint32_t profile) {
  for (const ProfileEntry& entry : kProfiles)
    if (entry.profile == profile) return entry;
  return kUnknownProfile;
}

constexpr uint32_t kFeatureIncrementalStreaming = 0x0021;
constexpr uint32_t kFeaturePseudoOverwrite = 0x0038;

// A feature read without report: a failure counts as not current.
bool FeatureCurrent(DriveRecorder* recorder, uint32_t feature) {
  ScsiResult result;
  FeatureState state;
  const int error = ReadFeatureCurrent(recorder->device, feature, &result, &state);
  return CheckAnswer(&result, recorder, error, state.arrived, false) && state.current;
}

bool Listed(const ProfileList& list, uint32_t profile) {
  for (uint32_t i = 0; i < list.count; ++i)
    if (list.profiles[i] == profile) return true;
  return false;
}

}  // namespace

const WCHAR* ProfileName(uint32_t profile) {
  return FindProfile(profile).name;
}

bool IsWriteOnce(uint32_t profile) {
  return FindProfile(profile).writeOnce;
}

bool IsCdProfile(uint32_t profile) {
  return profile == ProfileCdRom || profile == ProfileCdR || profile == ProfileCdRw;
}

int IdentifyMedia(DriveRecorder* recorder, bool announce) {
  ScsiResult rezero;
  ScsiExecute(recorder->device, RezeroUnitCommand(), &rezero);  // only puts the head at the start

  ScsiResult result;
  ProfileList list;
  const int error = ReadProfileList(recorder->device, &result, &list);
  if (!CheckAnswer(&result, recorder, error, list.arrived, true)) return KYUDF_E_DRIVE_REPORTED;
  if (list.count == 0) {
    Report(recorder, ReportProfile, 0);
    return KYUDF_E_DRIVE_REPORTED;
  }
  uint32_t profile = list.profiles[0];
  if (profile == ProfileDvdRwRestricted) recorder->restrictedOverwritePresent = true;
  if (profile == ProfileDvdRwSequential && Listed(list, ProfileDvdRwRestricted))
    recorder->restrictedOverwritePresent = true;
  // A DVD-RW drive may call both of its modes current; the header says which one the disc is in.
  if (profile == ProfileDvdRwRestricted || profile == ProfileDvdRwSequential) profile = list.currentProfile;

  const ProfileEntry& entry = FindProfile(profile);
  recorder->profile = profile;
  if (announce) {
    const MediaProfileNote note = {profile, entry.name};
    Notify(recorder, NotifyMediaProfile, reinterpret_cast<uintptr_t>(&note));
  }
  switch (entry.handling) {
    case Handling::RefusedProfile:
      Report(recorder, ReportProfile, profile);
      return KYUDF_E_DRIVE_REPORTED;
    case Handling::RefusedNotWritable:
      Report(recorder, ReportNotWritable);
      return KYUDF_E_DRIVE_REPORTED;
    case Handling::Recorded:
      break;
  }
  recorder->strategy = entry.strategy;
  if (profile == ProfileDvdRwSequential && !FeatureCurrent(recorder, kFeatureIncrementalStreaming))
    recorder->strategy = &DiscAtOnceStrategy;
  if (profile == ProfileBdr) recorder->pseudoOverwrite = FeatureCurrent(recorder, kFeaturePseudoOverwrite);
  recorder->stagingSize = entry.stagingSize;
  return 0;
}
