#pragma once
// Makes one image of a scanned tree with the library: the tree, the size, the contents, the flush.
#include <cstdint>
#include <string>

#include "source_tree.h"
#include "tamberlin/Tamberlin.h"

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
  bool acceptChanged = false;  // a source that changed while it was read is recorded as read
};

// The image as it was made: its size is the files' sectors, the overhead, and, with an enforced size,
// the part of the data area that the files leave unused.
struct ImageSummary {
  uint64_t dataBytes = 0;        // the files' bytes as they were read
  uint64_t dataSectorBytes = 0;  // the same, each file rounded up to whole sectors
  uint64_t overhead = 0;         // everything but the data area
  uint64_t unusedBytes = 0;
  uint64_t imageBytes = 0;
};

// The largest image: 2^32 - 1 sectors of 2048 bytes.
constexpr uint64_t kMaxImageBytes = KYUDF_MAX_VOLUME_SECTORS * 2048;
// Why an image cannot be larger, for messages.
std::string MaxImageReason();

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
