// Makes an image of the files of a folder (flat), flushes it, says so on standard output, and then
// either waits to be killed ("hold") or closes the image ("go"). The image's size is left open, or
// enforced before the first file ("sized": the image file takes its size at once). The kill test
// kills it at points after the flush.
// usage: kill_writer FOLDER IMAGE hold|go open|sized
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tamberlin/Tamberlin.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::filesystem::path folder = argv[1];
  UdfContext* context = nullptr;
  if (KyUdfContextCreate(std::filesystem::path(argv[2]).u16string().c_str(), u"KILL", 0, 0, &context) != 0) return 1;
  std::vector<std::pair<std::u16string, UdfNode*>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::u16string name = entry.path().filename().u16string();
    files.emplace_back(entry.path().u16string(), KyUdfGeneratorCreateFileEx(context, nullptr, name.c_str(),
                                                                            static_cast<uint32_t>(name.size()), 0, 0));
  }
  if (std::string(argv[4]) == "sized") {
    uint64_t size = KyUdfGeneratorGetOverheadEx(context);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) size += (entry.file_size() + 2047) / 2048 * 2048;
    if (static_cast<int64_t>(KyUdfGeneratorEnforceVolumeSizeEx(context, size)) <= 0) return 1;
  }
  for (const auto& [path, node] : files)
    if (KyUdfWriteTheFile(path.c_str(), context, node) != 0) return 1;
  if (KyUdfGeneratorFlushEx(context) != 0) return 1;
  std::printf("flushed\n");
  std::fflush(stdout);
  if (std::string(argv[3]) == "hold") {
    char byte;
    while (read(STDIN_FILENO, &byte, 1) != 0) {
    }
  }
  return KyUdfContextDestroy(context, 0, 0) == 0 ? 0 : 1;
}
