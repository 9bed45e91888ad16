// drive_probe: runs one piece of the drive layer against a drive of the machine named by WINHOST_ROOT
// and prints what happened, one line per event, for the drive tests to compare:
//   notify CODE VALUE     a notification (the identity and the profile as text, progress as current/maximum)
//   report CODE VALUE     an error report (a sense report as its seven bytes in hex)
//   NAME = CODE           what a function returned
//
//   drive_probe open PATH                                RecorderOpen, then RecorderFree
//   drive_probe hold PATH                                RecorderOpen; what it holds, and whether another
//                                                        handle on PATH reaches the drive, before and
//                                                        after RecorderFree
//   drive_probe prepare PATH [OPTIONS [BYTES]]           RecorderOpen, the limits, the expected size and
//                                                        RecorderPrepareMedia; then RecorderAbandon and
//                                                        RecorderFree
//   drive_probe execute PATH CDB [LENGTH [DIRECTION]]    ScsiExecute and ScsiCheck of one request (CDB in
//                                                        hex, LENGTH bytes of data, DIRECTION 1, 2, 3, ...)
//   drive_probe unit PATH                                TestUnitReady with its classification
//   drive_probe record PATH OPTIONS STEP...              RecorderOpen, the limits, the steps' bytes as the
//                                                        expected size and RecorderPrepareMedia with
//                                                        OPTIONS, then the steps: write:BYTES[@OFFSET]
//                                                        (from a page-aligned buffer, OFFSET bytes in),
//                                                        skip:BYTES, finish or abandon; then RecorderFree
//   drive_probe context PATH [abandon]                   KyUdfContextCreate for the drive, an empty volume
//                                                        flushed onto it, KyUdfContextDestroy
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drive/commands/device_open.h"
#include "drive/commands/unit_state.h"
#include "drive/recorder/drive_recorder.h"
#include "tamberlin/Tamberlin.h"
#include "utf16.h"

namespace {

std::string Narrow(const WCHAR* text) {
  return utf16::ToUtf8(text);
}

void PrintNotification(void* /*user*/, uint32_t code, uintptr_t value) {
  switch (code) {
    case NotifyDriveIdentity:
      std::printf("notify 1 %s\n", Narrow(reinterpret_cast<const WCHAR*>(value)).c_str());
      break;
    case NotifyMediaProfile: {
      const auto* note = reinterpret_cast<const MediaProfileNote*>(value);
      std::printf("notify 2 %04x %s\n", note->profile, Narrow(note->name).c_str());
      break;
    }
    case NotifyProgress: {
      const auto* note = reinterpret_cast<const ProgressNote*>(value);
      std::printf("notify 11 %u/%u\n", note->current, note->maximum);
      break;
    }
    default:
      std::printf("notify %u %llu\n", code, static_cast<unsigned long long>(value));
  }
}

void PrintReport(void* /*user*/, uint32_t code, uintptr_t value) {
  if (code == ReportSense) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(value);
    std::printf("report 10 %02x %x/%02x/%02x %02x %02x %02x\n", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                bytes[5], bytes[6]);
  } else if (code == ReportOpenFailed || code == ReportDelivery) {
    std::printf("report %u %d\n", code, static_cast<int>(static_cast<intptr_t>(value)));
  } else {
    std::printf("report %u %llu\n", code, static_cast<unsigned long long>(value));
  }
}

uint32_t Number(const char* text) {
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
}

int Open(const utf16::String& path, uint32_t options, DriveRecorder** recorder) {
  RecorderParams params;
  params.options = options;
  params.notify = PrintNotification;
  params.report = PrintReport;
  const int result = RecorderOpen(path.c_str(), params, recorder);
  std::printf("RecorderOpen = %d\n", result);
  return result;
}

// INQUIRY through a handle of its own on `path`: 0 or the delivery error.
int InquiryThroughAnotherHandle(const utf16::String& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -static_cast<int>(GetLastError());
  DriveDevice device;
  device.handle = handle;
  alignas(16) uint8_t answer[96];
  ScsiRequest inquiry;
  inquiry.cdbLength = 6;
  inquiry.cdb[0] = 0x12;
  inquiry.cdb[4] = sizeof answer;
  inquiry.data = answer;
  inquiry.transferLength = sizeof answer;
  inquiry.direction = ScsiDataIn;
  ScsiResult result;
  const int error = ScsiExecute(&device, inquiry, &result);
  CloseHandle(handle);
  return error;
}

int Hold(const utf16::String& path) {
  DriveRecorder* recorder = nullptr;
  if (Open(path, kContextRecorderOptions, &recorder) != 0) return 0;
  uint32_t number = 0;
  const int numbered = GetDeviceNumber(recorder->device->handle, &number);
  std::printf("locked %u, legacy lock %s, device number %d %u\n", recorder->device->locked,
              recorder->legacyLock != nullptr ? "held" : "none", numbered, number);
  std::printf("another handle while open: %d\n", InquiryThroughAnotherHandle(path));
  RecorderFree(recorder);
  std::printf("another handle after free: %d\n", InquiryThroughAnotherHandle(path));
  return 0;
}

int Prepare(const utf16::String& path, uint32_t options, uint64_t bytes) {
  DriveRecorder* recorder = nullptr;
  if (Open(path, options, &recorder) != 0) return 0;
  uint32_t chunk = 0;
  const int limits = RecorderQueryLimits(recorder, &chunk);
  std::printf("RecorderQueryLimits = %d %u\n", limits, chunk);
  RecorderSetExpectedSize(recorder, bytes);
  std::printf("RecorderPrepareMedia = %d\n", RecorderPrepareMedia(recorder));
  std::printf("RecorderAbandon = %d\n", RecorderAbandon(recorder));
  RecorderFree(recorder);
  return 0;
}

int Execute(const utf16::String& path, const std::string& cdb, uint32_t length, uint32_t direction) {
  DriveRecorder* recorder = nullptr;
  if (Open(path, kContextRecorderOptions, &recorder) != 0) return 0;
  ScsiRequest request;
  request.cdbLength = static_cast<uint32_t>(cdb.size() / 2);
  for (uint32_t i = 0; i < request.cdbLength && i < sizeof request.cdb; ++i)
    request.cdb[i] = static_cast<uint8_t>(std::stoul(cdb.substr(i * 2, 2), nullptr, 16));
  std::vector<uint8_t> data(length);
  request.data = length > 0 ? data.data() : nullptr;
  request.transferLength = length;
  request.direction = direction;
  ScsiResult result;
  const int error = ScsiExecute(recorder->device, request, &result);
  std::printf("ScsiExecute = %d status %u\n", error, result.status);
  const bool passed = ScsiCheck(&result, recorder, error, true);
  std::printf("ScsiCheck = %d status %u\n", passed ? 1 : 0, result.status);
  RecorderFree(recorder);
  return 0;
}

int Unit(const utf16::String& path) {
  DriveRecorder* recorder = nullptr;
  if (Open(path, kContextRecorderOptions, &recorder) != 0) return 0;
  ScsiResult result;
  UnitState state = UnitState::Failed;
  uint32_t progress = 0;
  const int error = TestUnitReady(recorder->device, &state, &progress, &result);
  std::printf("TestUnitReady = %d state %u progress %u\n", error, static_cast<uint32_t>(state), progress);
  RecorderFree(recorder);
  return 0;
}

int Record(const utf16::String& path, uint32_t options, const std::vector<std::string>& steps) {
  DriveRecorder* recorder = nullptr;
  if (Open(path, options, &recorder) != 0) return 0;
  uint32_t chunk = 0;
  const int limits = RecorderQueryLimits(recorder, &chunk);
  std::printf("RecorderQueryLimits = %d %u\n", limits, chunk);
  uint64_t expected = 0;
  for (const std::string& step : steps)
    if (step.rfind("write:", 0) == 0 || step.rfind("skip:", 0) == 0)
      expected += std::strtoull(step.c_str() + step.find(':') + 1, nullptr, 0);
  // "unsized": the recorder is not told how much comes.
  if (std::find(steps.begin(), steps.end(), "unsized") == steps.end()) RecorderSetExpectedSize(recorder, expected);
  const int prepared = RecorderPrepareMedia(recorder);
  std::printf("RecorderPrepareMedia = %d\n", prepared);
  // The bytes written are numbered, so that what lands where can be told apart.
  std::vector<uint8_t> buffer(8 << 20);
  uint8_t* aligned = buffer.data() + (4096 - reinterpret_cast<uintptr_t>(buffer.data()) % 4096);
  for (size_t i = 0; i < (4 << 20); ++i) aligned[i] = static_cast<uint8_t>(i / 2048 + 1);
  for (const std::string& step : steps) {
    if (step.rfind("write:", 0) == 0) {
      const size_t at = step.find('@');
      const uint32_t bytes = Number(step.substr(6, at).c_str());
      const uint32_t offset = at == std::string::npos ? 0 : Number(step.substr(at + 1).c_str());
      std::printf("RecorderWrite %u = %d\n", bytes, RecorderWrite(recorder, aligned + offset, bytes));
    } else if (step.rfind("skip:", 0) == 0) {
      uint64_t accounted = 0;
      const int result = RecorderSkip(recorder, std::strtoull(step.c_str() + 5, nullptr, 0), &accounted);
      std::printf("RecorderSkip = %d accounted %llu, next writable %u\n", result,
                  static_cast<unsigned long long>(accounted), recorder->nextWritable);
    } else if (step == "finish") {
      std::printf("RecorderFinish = %d\n", RecorderFinish(recorder));
    } else if (step == "abandon") {
      std::printf("RecorderAbandon = %d\n", RecorderAbandon(recorder));
    }
  }
  RecorderFree(recorder);
  return 0;
}

int Context(const utf16::String& path, bool abandon) {
  UdfContext* context = nullptr;
  const int created = KyUdfContextCreate(path.c_str(), WSTR("PROBE"), 1, 1 << 20, &context);
  std::printf("KyUdfContextCreate = %d\n", created);
  if (context == nullptr) return 0;
  std::printf("writer \"%s\", media size %u MiB\n", Narrow(KyUdfGetWriterName(context)).c_str(),
              KyUdfGetMediaSize(context));
  if (created == 0) std::printf("KyUdfGeneratorFlushEx = %d\n", KyUdfGeneratorFlushEx(context));
  std::printf("KyUdfContextDestroy = %d\n", KyUdfContextDestroy(context, 1, abandon ? 1 : 0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: drive_probe open|hold|prepare|execute|unit|record|context PATH [...]\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string verb = argv[1];
  const utf16::String path = utf16::FromUtf8(argv[2]);
  if (verb == "open") {
    DriveRecorder* recorder = nullptr;
    if (Open(path, kContextRecorderOptions, &recorder) == 0) RecorderFree(recorder);
    return 0;
  }
  if (verb == "hold") return Hold(path);
  if (verb == "prepare")
    return Prepare(path, argc > 3 ? Number(argv[3]) : kContextRecorderOptions,
                   argc > 4 ? std::strtoull(argv[4], nullptr, 0) : 0);
  if (verb == "execute" && argc > 3)
    return Execute(path, argv[3], argc > 4 ? Number(argv[4]) : 0, argc > 5 ? Number(argv[5]) : 1);
  if (verb == "unit") return Unit(path);
  if (verb == "record" && argc > 3)
    return Record(path, Number(argv[3]), std::vector<std::string>(argv + 4, argv + argc));
  if (verb == "context") return Context(path, argc > 3 && std::string(argv[3]) == "abandon");
  std::fprintf(stderr, "drive_probe: unknown verb %s\n", verb.c_str());
  return 2;
}
