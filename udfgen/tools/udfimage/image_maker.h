#pragma once
// Makes one image of a scanned tree with the library: the tree, the size, the contents, the flush.
#include <cstdint>
#include <string>

#include "source_tree.h"

enum class SizeMode {
  Exact,  // enforce overhead plus data: the anchor in sector 256 is there
  Given,  // enforce the size the user gave
  Open,   // leave the size open
};

class DriveDisplay;

struct ImageOptions {
  std::string output;  // the path the library writes
  std::u16string label;
  SizeMode sizeMode = SizeMode::Exact;
  uint64_t size = 0;  // SizeMode::Given
  bool progress = false;
  // Recording onto the drive at `output` (a device path): the recorder's options, and the display
  // that observes the drive. The size is the one given (the tree's exact size).
  DriveDisplay* drive = nullptr;
  uint32_t recorderOptions = 0;
};

struct ImageSummary {
  uint64_t overhead = 0;  // everything but the files' sectors
  uint64_t imageBytes = 0;
};

enum class MakeResult {
  Made,
  Refused,  // nothing was written: the drive or its medium cannot take the image
  Failed,   // writing failed (a recording is abandoned)
};

// Anything but Made comes with `error` saying why (the library may have printed details).
MakeResult MakeImage(const SourceTree& tree, const ImageOptions& options, ImageSummary* summary, std::string* error);

// The size of the image of `tree` (overhead and the files' sectors), measured in a scratch file
// context at `scratch`; 0 when it cannot be measured (`error` says why).
uint64_t MeasureImage(const SourceTree& tree, const std::u16string& label, const std::string& scratch,
                      std::string* error);
