#pragma once
// The path by which the library opens a source file: the file's own path, or the file's name under
// its open folder where that path is longer than the host takes or is not UTF-8 (the library takes
// UTF-16 paths; the scan has checked every name below the root, not the root's own path). Not for
// sharing between threads: the folder it keeps open is its own.
#include <string>

#include "source_tree.h"

class SourcePaths {
 public:
  explicit SourcePaths(const SourceTree& tree);

  std::u16string Of(int index);

 private:
  const SourceTree& tree_;
  FolderCursor folders_;
  bool rootIsUtf8_ = false;
};
