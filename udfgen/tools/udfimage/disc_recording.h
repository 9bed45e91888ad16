#pragma once
// udfimage --drive: records the image of a tree straight onto the medium in a CD/DVD/BD drive.
#include <cstdint>
#include <string>

#include "source_tree.h"

struct DiscOptions {
  std::string drive;  // as the user gave it: a letter (E or E:), or a device or interface path
  std::u16string label;
  uint32_t recorderOptions = 0;
  bool progress = false;
  bool acceptChanged = false;  // ImageOptions::acceptChanged
};

// The device path of a drive as the user named it: a letter becomes \\.\E:, a path stays.
std::string DevicePath(const std::string& drive);

// Records the tree and prints a summary; the exit status: 0 recorded, 1 recording failed (and was
// abandoned), 2 the drive or its medium cannot take the image (nothing was written).
int RecordDisc(const SourceTree& tree, const DiscOptions& options);
