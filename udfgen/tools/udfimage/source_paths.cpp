#include "source_paths.h"

#include <limits.h>

SourcePaths::SourcePaths(const SourceTree& tree) : tree_(tree), folders_(tree) {
  try {
    (void)tree.root.u16string();
    rootIsUtf8_ = true;
  } catch (const std::exception&) {
  }
}

std::u16string SourcePaths::Of(int index) {
  const SourceEntry& entry = tree_.entries[index];
  std::string path = tree_.PathOf(index);
  if (path.size() >= PATH_MAX || !rootIsUtf8_) {
    if (const int folder = folders_.Open(entry.parent); folder >= 0)
      path = "/proc/self/fd/" + std::to_string(folder) + "/" + entry.name;
  }
  return std::filesystem::path(path).u16string();
}
