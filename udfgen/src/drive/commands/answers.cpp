#include "drive/commands/answers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "drive/commands/big_endian.h"
#include "drive/commands/mmc_commands.h"
#include "tamberlin/Tamberlin.h"

namespace {

// A zeroed answer buffer of at least `minimum` bytes, so that fields past a short answer read as 0.
std::unique_ptr<uint8_t[]> AnswerBuffer(uint32_t length, uint32_t minimum = 0) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[std::max(length, minimum)]());
}

// Sends one read; `*good` tells whether its answer came back (status GOOD).
int Send(DriveDevice* device, const ScsiRequest& request, ScsiResult* result, bool* good) {
  const int error = ScsiExecute(device, request, result);
  *good = error == 0 && result->status == ScsiStatusGood;
  return error;
}

// A read whose answer states its own length: a probe of `probeLength` bytes (of which at least
// `probeMinimum` must arrive), then exactly the stated length. `build` makes the command for a buffer
// and a length; `stated` reads the full length from the probe. On success `*answer` holds the full
// answer (at least `minimum` bytes, zero past the answer) and `*length` its length.
template <typename Build, typename Stated>
int ReadStatedLength(DriveDevice* device, ScsiResult* result, uint32_t probeLength, uint32_t probeMinimum,
                     uint32_t limit, uint32_t minimum, Build build, Stated stated, bool* arrived,
                     std::unique_ptr<uint8_t[]>* answer, uint32_t* length) {
  *arrived = false;
  alignas(16) uint8_t probe[32] = {};
  bool good = false;
  if (const int error = Send(device, build(probe, probeLength), result, &good); error != 0 || !good) return error;
  if (result->transferred < probeMinimum) return KYUDF_E_BAD_DEVICE_DATA;
  const uint64_t full = stated(probe);
  if (full > limit) return KYUDF_E_BAD_DEVICE_DATA;
  auto buffer = AnswerBuffer(static_cast<uint32_t>(full), minimum);
  if (buffer == nullptr) return KYUDF_E_NO_MEMORY;
  const uint32_t fullLength = static_cast<uint32_t>(full);
  if (const int error = Send(device, build(buffer.get(), fullLength), result, &good); error != 0 || !good) return error;
  if (result->transferred != fullLength) return KYUDF_E_BAD_DEVICE_DATA;
  *arrived = true;
  *answer = std::move(buffer);
  *length = fullLength;
  return 0;
}

}  // namespace

int ReadProfileList(DriveDevice* device, ScsiResult* result, ProfileList* list) {
  list->arrived = false;
  uint32_t asked = 20;
  for (;;) {
    auto buffer = AnswerBuffer(asked);
    if (buffer == nullptr) return KYUDF_E_NO_MEMORY;
    bool good = false;
    const int error = Send(device, GetConfigurationCommand(0, buffer.get(), asked), result, &good);
    if (error != 0 || !good) return error;
    if (result->transferred < 8) return KYUDF_E_BAD_DEVICE_DATA;
    const uint64_t stated = uint64_t{Big32(buffer.get())} + 4;
    if (stated > result->transferred) {
      // Ask again with room for all of it; a drive that sends less than asked and stated is malformed.
      if (stated <= asked || asked == 0xFFFF) return KYUDF_E_BAD_DEVICE_DATA;
      asked = static_cast<uint32_t>(std::min<uint64_t>(stated, 0xFFFF));
      continue;
    }
    list->currentProfile = Big16(buffer.get() + 6);
    const uint32_t end = static_cast<uint32_t>(stated);
    const uint32_t descriptorsEnd = end >= 12 ? std::min(end, 12 + uint32_t{buffer[11]}) : 0;
    list->count = 0;
    for (uint32_t at = 12; at + 4 <= descriptorsEnd; at += 4) {
      if ((buffer[at + 2] & 0x01) != 0 && list->count < sizeof list->profiles / sizeof list->profiles[0])
        list->profiles[list->count++] = static_cast<uint16_t>(Big16(buffer.get() + at));
    }
    list->arrived = true;
    return 0;
  }
}

int ReadFeatureCurrent(DriveDevice* device, uint32_t feature, ScsiResult* result, FeatureState* state) {
  state->arrived = false;
  alignas(16) uint8_t answer[16] = {};
  bool good = false;
  const int error = Send(device, GetConfigurationCommand(feature, answer, sizeof answer), result, &good);
  if (error != 0 || !good) return error;
  if (result->transferred < 8 || uint64_t{Big32(answer)} + 4 < 12 || result->transferred < 12)
    return KYUDF_E_BAD_DEVICE_DATA;
  // A drive may answer with the next feature it has: only the one asked for counts.
  state->current = Big16(answer + 8) == feature && (answer[10] & 0x01) != 0;
  state->arrived = true;
  return 0;
}

int ParseTrackInformation(const uint8_t* data, uint32_t transferred, TrackInformation* track) {
  if (transferred < 2) return KYUDF_E_BAD_DEVICE_DATA;
  const uint32_t length = Big16(data);
  if (length < 34 || length > transferred) return KYUDF_E_BAD_DEVICE_DATA;
  track->track = uint32_t{data[32]} << 8 | data[2];
  track->session = uint32_t{data[33]} << 8 | data[3];
  track->damage = (data[5] & 0x20) != 0;
  track->fixedPacket = (data[6] & 0x10) != 0;
  track->packet = (data[6] & 0x20) != 0;
  track->blank = (data[6] & 0x40) != 0;
  track->reserved = (data[6] & 0x80) != 0;
  track->nextWritableValid = (data[7] & 0x01) != 0;
  track->start = Big32(data + 8);
  track->nextWritable = Big32(data + 12);
  track->freeBlocks = Big32(data + 16);
  track->fixedPacketSize = Big32(data + 20);
  return 0;
}

int ReadTrackInformation(DriveDevice* device, uint32_t track, ScsiResult* result, TrackInformation* info) {
  info->arrived = false;
  alignas(16) uint8_t answer[kTrackInformationLength] = {};
  bool good = false;
  const int error = Send(device, ReadTrackInformationCommand(track, answer), result, &good);
  if (error != 0 || !good) return error;
  if (const int parsed = ParseTrackInformation(answer, result->transferred, info)) return parsed;
  info->arrived = true;
  return 0;
}

int ParseDiscInformation(const uint8_t* data, uint32_t length, DiscInformation* disc) {
  disc->status = data[2] & 0x03;
  disc->lastTrackInLastSession = uint32_t{data[11]} << 8 | data[6];
  disc->backgroundFormat = data[7] & 0x03;
  const uint32_t room = length > 34 ? (length - 34) / 8 : 0;
  disc->opcCount = std::min<uint32_t>(room, data[33]);
  disc->opcEntries.reset();
  if (disc->opcCount == 0) return 0;
  disc->opcEntries.reset(new (std::nothrow) OpcEntry[disc->opcCount]);
  if (disc->opcEntries == nullptr) return KYUDF_E_NO_MEMORY;
  for (uint32_t i = 0; i < disc->opcCount; ++i) {
    const uint8_t* entry = data + 34 + i * 8;
    disc->opcEntries[i].speed = Big16(entry);
    std::memcpy(disc->opcEntries[i].value, entry + 2, sizeof disc->opcEntries[i].value);
  }
  return 0;
}

int ReadDiscInformation(DriveDevice* device, ScsiResult* result, DiscInformation* disc) {
  std::unique_ptr<uint8_t[]> answer;
  uint32_t length = 0;
  const int error = ReadStatedLength(
      device, result, 16, 2, 0xFFFF, 34, ReadDiscInformationCommand,
      [](const uint8_t* probe) { return uint64_t{Big16(probe)} + 2; }, &disc->arrived, &answer, &length);
  if (error != 0 || !disc->arrived) return error;
  const int parsed = ParseDiscInformation(answer.get(), length, disc);
  disc->arrived = parsed == 0;
  return parsed;
}

int ParseFormatCapacities(const uint8_t* data, FormatCapacities* capacities) {
  capacities->currentBlocks = Big32(data + 4);
  capacities->currentType = data[8] & 0x03;
  const uint32_t descriptors = data[3] / 8;
  capacities->count = descriptors > 0 ? std::min<uint32_t>(descriptors - 1, 32) : 0;
  for (uint32_t i = 0; i < capacities->count; ++i) {
    const uint8_t* descriptor = data + 12 + i * 8;
    capacities->formats[i].blocks = Big32(descriptor);
    capacities->formats[i].type = descriptor[4] >> 2;
    capacities->formats[i].subtype = descriptor[4] & 0x03;
    capacities->formats[i].parameter = Big24(descriptor + 5);
  }
  return 0;
}

int ReadFormatCapacities(DriveDevice* device, ScsiResult* result, FormatCapacities* capacities) {
  std::unique_ptr<uint8_t[]> answer;
  uint32_t length = 0;
  const int error = ReadStatedLength(
      device, result, 16, 4, 255 + 4, 12, ReadFormatCapacitiesCommand,
      [](const uint8_t* probe) { return uint64_t{probe[3]} + 4; }, &capacities->arrived, &answer, &length);
  if (error != 0 || !capacities->arrived) return error;
  return ParseFormatCapacities(answer.get(), capacities);
}

int ParseWriteSpeeds(const uint8_t* data, uint32_t length, WriteSpeeds* speeds) {
  speeds->count =
      length >= kPerformanceHeaderLength ? (length - kPerformanceHeaderLength) / kWriteSpeedDescriptorLength : 0;
  const uint8_t* chosen = nullptr;
  for (uint32_t i = 0; i < speeds->count; ++i) {
    const uint8_t* descriptor = data + kPerformanceHeaderLength + i * kWriteSpeedDescriptorLength;
    if (chosen == nullptr) chosen = descriptor;
    if ((descriptor[0] & 0x02) != 0) {
      chosen = descriptor;
      break;
    }
  }
  if (chosen != nullptr) {
    speeds->exact = (chosen[0] & 0x02) != 0;
    speeds->rotationControl = (chosen[0] >> 3) & 0x03;
    speeds->endAddress = Big32(chosen + 4);
    speeds->speed = Big32(chosen + 12);
  }
  return 0;
}

int ReadWriteSpeeds(DriveDevice* device, ScsiResult* result, WriteSpeeds* speeds) {
  std::unique_ptr<uint8_t[]> answer;
  uint32_t length = 0;
  constexpr uint32_t kLimit = kPerformanceHeaderLength + kWriteSpeedDescriptorLength * 0xFFFF;
  const int error = ReadStatedLength(
      device, result, 32, 8, kLimit, 0, GetPerformanceCommand,
      [](const uint8_t* probe) { return uint64_t{Big32(probe)} + 4; }, &speeds->arrived, &answer, &length);
  if (error != 0 || !speeds->arrived) return error;
  return ParseWriteSpeeds(answer.get(), length, speeds);
}

int ReadModePage(DriveDevice* device, uint8_t pageCode, ScsiResult* result, ModePage* page) {
  std::unique_ptr<uint8_t[]> answer;
  uint32_t length = 0;
  const auto build = [pageCode](uint8_t* data, uint32_t size) { return ModeSense10Command(pageCode, data, size); };
  const int error = ReadStatedLength(
      device, result, 16, 8, 0xFFFF, 8, build, [](const uint8_t* probe) { return uint64_t{Big16(probe)} + 2; },
      &page->arrived, &answer, &length);
  if (error != 0 || !page->arrived) return error;
  page->arrived = false;
  if (length < 8) return KYUDF_E_BAD_DEVICE_DATA;
  const uint32_t blockDescriptors = Big16(answer.get() + 6);
  const uint64_t offset = 8 + uint64_t{blockDescriptors};
  if (offset + 2 > length) return KYUDF_E_BAD_DEVICE_DATA;
  const uint32_t pageLength = answer[offset + 1] + 2;
  if (offset + pageLength > length) return KYUDF_E_BAD_DEVICE_DATA;
  page->buffer = std::move(answer);
  page->blockDescriptorLength = blockDescriptors;
  page->pageOffset = static_cast<uint32_t>(offset);
  page->pageLength = pageLength;
  page->arrived = true;
  return 0;
}

int ReadBufferCapacity(DriveDevice* device, ScsiResult* result, BufferCapacity* capacity) {
  capacity->arrived = false;
  alignas(16) uint8_t answer[kBufferCapacityLength] = {};
  bool good = false;
  const int error = Send(device, ReadBufferCapacityCommand(answer), result, &good);
  if (error != 0 || !good) return error;
  if (result->transferred < 2 || Big16(answer) + 2 > result->transferred) return KYUDF_E_BAD_DEVICE_DATA;
  capacity->length = Big32(answer + 4);
  capacity->blank = Big32(answer + 8);
  capacity->arrived = true;
  return 0;
}
