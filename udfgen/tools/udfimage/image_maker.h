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

struct ImageOptions {
  std::string output;  // the path the library writes
  std::u16string label;
  SizeMode sizeMode = SizeMode::Exact;
  uint64_t size = 0;  // SizeMode::Given
  bool progress = false;
};

struct ImageSummary {
  uint64_t overhead = 0;  // everything but the files' sectors
  uint64_t imageBytes = 0;
};

// Returns true on success; otherwise `error` says why (the library may have printed details).
bool MakeImage(const SourceTree& tree, const ImageOptions& options, ImageSummary* summary, std::string* error);
