#include "changed_sources.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

uint64_t Sectors(uint64_t bytes) {
  return (bytes + 2047) / 2048;
}

}  // namespace

ChangedSources::ChangedSources(const SourceTree& tree, bool accept, bool sizeIsFixed)
    : tree_(tree),
      accept_(accept),
      sizeIsFixed_(sizeIsFixed),
      folders_(tree),
      dataBytes_(tree.dataBytes),
      dataSectorBytes_(tree.dataSectorBytes) {}

bool ChangedSources::Check(size_t index, uint64_t bytes, int result, std::string* error) {
  const SourceEntry& entry = tree_.entries[index];
  // What the source is now; one that cannot be looked at any more has changed too.
  struct stat now {};
  const int folder = folders_.Open(entry.parent);
  const bool seen = folder >= 0 && fstatat(folder, entry.name.c_str(), &now, 0) == 0;
  const bool sameTime = seen && FileTimeOf(now.st_mtim) == entry.modificationTime;
  const bool asScanned = seen && uint64_t(now.st_size) == entry.size && sameTime;
  if (asScanned && (bytes == entry.size || (result != 0 && bytes < entry.size))) return true;

  // A read that stopped at the change took an unknown part of the source: what it is now is named.
  const bool readFailed = result != 0;
  std::string what = tree_.PathOf(static_cast<int>(index)) + " changed while it was read: " +
                     std::to_string(entry.size) + " bytes when the tree was read";
  if (!readFailed) what += ", " + std::to_string(bytes) + " bytes read";
  if (!seen)
    what += ", and it is gone";
  else if (readFailed || uint64_t(now.st_size) != bytes)
    what += ", " + std::to_string(now.st_size) + " bytes now";
  if (seen && !sameTime) what += ", modified since the tree was read";
  if (!accept_) {
    *error = what + " (--accept-changed records such a file as it was read)";
    return false;
  }
  // Taken past its last sector, it fails where the image's size keeps no room for it.
  if (sizeIsFixed_ && Sectors(bytes) > Sectors(entry.size)) {
    *error = what + "; it grew past the room the image's size keeps for it (--open-size takes it as it is)";
    return false;
  }
  // An accepted source is read as it is now: any other failure is the library's to report.
  if (readFailed) return true;
  std::fprintf(stderr, "udfimage: warning: %s; the image records it as it was read\n", what.c_str());
  dataBytes_ = dataBytes_ - entry.size + bytes;
  dataSectorBytes_ = dataSectorBytes_ - Sectors(entry.size) * 2048 + Sectors(bytes) * 2048;
  return true;
}
