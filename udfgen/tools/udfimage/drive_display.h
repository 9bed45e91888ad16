#pragma once
// What udfimage shows of a recording: the drive and its medium, a bar for each long phase the drive
// goes through (formatting, erasing, lead-in, closing, finalising), and the first error the drive
// layer reported, in words. It observes both callbacks of the drive context.
#include <cstdint>
#include <string>

class DriveDisplay {
 public:
  explicit DriveDisplay(bool bars) : bars_(bars) {}

  // The callbacks, with this display as user data.
  static void OnNotify(void* user, uint32_t code, uintptr_t value);
  static void OnReport(void* user, uint32_t code, uintptr_t value);

  const std::string& profileName() const { return profileName_; }
  // Free blocks of 2048 bytes once the medium's capacity is known; -1 until then.
  int64_t freeBlocks() const { return freeBlocks_; }
  // The first error report in words; empty when none came.
  const std::string& error() const { return error_; }
  // The medium or drive was refused (wrong device, no medium, not writable, not blank) rather than
  // failing while it was worked on.
  bool refused() const { return refused_; }

 private:
  void Notify(uint32_t code, uintptr_t value);
  void Report(uint32_t code, uintptr_t value);
  void StartPhase(const char* name);
  void DrawPhase(uint32_t current, uint32_t maximum);
  void EndPhase();

  bool bars_;
  std::string profileName_;
  int64_t freeBlocks_ = -1;
  std::string error_;
  bool refused_ = false;
  const char* phase_ = nullptr;
  bool phaseDrawn_ = false;
};
