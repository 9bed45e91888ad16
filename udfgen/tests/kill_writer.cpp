// Makes an image of the files of a folder (flat), flushes it, says so on standard output with the
// image's size, and then either waits to be killed ("hold") or closes the image ("go"). The kill
// test kills it at points after the flush.
// usage: kill_writer FOLDER IMAGE hold|go
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tamberlin/Tamberlin.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::filesystem::path folder = argv[1];
  UdfContext* context = nullptr;
  if (KyUdfContextCreate(std::filesystem::path(argv[2]).u16string().c_str(), u"KILL", 0, 0, &context) != 0) return 1;
  std::vector<std::pair<std::u16string, UdfNode*>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::u16string name = entry.path().filename().u16string();
    files.emplace_back(entry.path().u16string(), KyUdfGeneratorCreateFileEx(context, nullptr, name.c_str(),
                                                                            static_cast<uint32_t>(name.size()), 0, 0));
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
