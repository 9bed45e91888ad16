// Benchmark helper: a tree of 1,000,000 nodes (1,000 folders of 999 files each, the folders
// included), built and flushed into /dev/null: the time of each step and the peak RSS, which is
// what the tree costs, since the flush writes nothing but metadata.
// usage: flush_bench
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tamberlin/Tamberlin.h"

namespace {

std::u16string Numbered(const char16_t* prefix, int number, const char16_t* suffix) {
  std::u16string name = prefix;
  for (int digit = 100; digit > 0; digit /= 10) name += static_cast<char16_t>(u'0' + number / digit % 10);
  return name + suffix;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  UdfContext* context = nullptr;
  if (KyUdfContextCreate(u"/dev/null", u"NODES", 0, 0, &context) != 0) return 1;
  const auto start = std::chrono::steady_clock::now();
  for (int folder = 0; folder < 1000; ++folder) {
    const std::u16string folderName = Numbered(u"folder-", folder, u"");
    UdfNode* parent =
        KyUdfGeneratorMkDirEx(context, nullptr, folderName.c_str(), static_cast<uint32_t>(folderName.size()), 0);
    for (int file = 0; file < 999; ++file) {
      const std::u16string name = Numbered(u"file-", file, u".bin");
      if (parent == nullptr || KyUdfGeneratorCreateFileEx(context, parent, name.c_str(),
                                                          static_cast<uint32_t>(name.size()), 0, 0) == nullptr)
        return 1;
    }
  }
  const double tree = Since(start);
  const auto flushStart = std::chrono::steady_clock::now();
  if (KyUdfGeneratorFlushEx(context) != 0) return 1;
  const double flush = Since(flushStart);
  KyUdfContextDestroy(context, 0, 0);
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.2f %.2f %.1f\n", tree, flush, usage.ru_maxrss / 1024.0);
  return 0;
}
