#pragma once
// Whether each source went into the image as the scan found it. The image's layout (the data area of
// an enforced size, the summary) is worked out from the scan, so a source whose size or modification
// time is not the scan's once the library has read it changed while it was read: by default the run
// fails naming it; when the user accepts changed sources, it is recorded as it was read, with a
// warning, as long as it still fits the room the image keeps for it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "source_tree.h"

class ChangedSources {
 public:
  // `accept`: record a changed source as read; `sizeIsFixed`: the image's size is enforced, so a
  // source can grow only within its last sector.
  ChangedSources(const SourceTree& tree, bool accept, bool sizeIsFixed);

  // After the library has read entry `index`, taking `bytes` of it, with `result`: false when the run
  // must fail for a change, with `error` naming the source and what changed. A failed read of a source
  // that is still as the scan found it, or of one accepted as changed, is the library's failure; of
  // one that is no longer as the scan found it, by default a change.
  bool Check(size_t index, uint64_t bytes, int result, std::string* error);

  // The files' bytes as they went into the image, and the same rounded up to whole sectors per file.
  uint64_t dataBytes() const { return dataBytes_; }
  uint64_t dataSectorBytes() const { return dataSectorBytes_; }

 private:
  const SourceTree& tree_;
  const bool accept_;
  const bool sizeIsFixed_;
  FolderCursor folders_;
  uint64_t dataBytes_;
  uint64_t dataSectorBytes_;
};
