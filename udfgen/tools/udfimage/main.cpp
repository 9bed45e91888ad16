// udfimage: makes a UDF 1.02 image of a folder tree.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image_maker.h"
#include "source_tree.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: udfimage [options] FOLDER IMAGE\n"
    "Makes a UDF 1.02 image file of the folder tree FOLDER.\n"
    "  -l, --label LABEL   volume label (default: the folder's name)\n"
    "  -s, --size BYTES    make the image exactly BYTES long (at least what the tree needs)\n"
    "      --open-size     leave the size open: no anchor in sector 256, some readers need it\n"
    "  -q, --quiet         no progress bar\n"
    "  -h, --help          this text\n"
    "By default the image is exactly as long as the tree needs.\n";

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "udfimage: %s\n", message.c_str());
  return code;
}

bool ParseSize(const char* text, uint64_t* size) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return false;
  *size = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ImageOptions options;
  options.progress = isatty(STDERR_FILENO) != 0;
  bool labelGiven = false;
  std::string label;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if ((arg == "-l" || arg == "--label") && hasValue) {
      label = argv[++i];
      labelGiven = true;
    } else if ((arg == "-s" || arg == "--size") && hasValue) {
      if (!ParseSize(argv[++i], &options.size)) return Fail(std::string("not a size in bytes: ") + argv[i], 2);
      options.sizeMode = SizeMode::Given;
    } else if (arg == "--open-size") {
      options.sizeMode = SizeMode::Open;
    } else if (arg == "-q" || arg == "--quiet") {
      options.progress = false;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Fail("unknown option " + arg + "\n" + kUsage, 2);
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2) return Fail(std::string("a folder and an image are needed\n") + kUsage, 2);
  const fs::path source = operands[0];
  options.image = operands[1];

  std::error_code error;
  if (!fs::is_directory(source, error)) return Fail(source.string() + ": no such folder", 2);
  const fs::path root = fs::canonical(source);
  // An image inside the tree would be read while it is written.
  const fs::path image = fs::weakly_canonical(options.image, error);
  if (!error && std::mismatch(root.begin(), root.end(), image.begin(), image.end()).first == root.end())
    return Fail(options.image.string() + ": the image cannot lie inside the folder it is made of", 2);
  if (!labelGiven) label = root.filename().string();
  try {
    options.label = fs::path(label).u16string();
  } catch (const std::exception&) {
    return Fail("the label is not valid UTF-8", 2);
  }

  const SourceTree tree = ScanSourceTree(root);
  for (const std::string& line : tree.skipped) std::fprintf(stderr, "udfimage: skipped %s\n", line.c_str());
  if (!tree.problems.empty()) {
    for (const std::string& line : tree.problems) std::fprintf(stderr, "udfimage: %s\n", line.c_str());
    return Fail("nothing written", 2);
  }

  const auto start = std::chrono::steady_clock::now();
  ImageSummary summary;
  std::string message;
  if (!MakeImage(tree, options, &summary, &message)) {
    fs::remove(options.image, error);
    return Fail(message + "; nothing kept", 1);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu files, %llu folders, %llu data bytes, %llu bytes overhead, %llu bytes in all",
              options.image.string().c_str(), static_cast<unsigned long long>(tree.files),
              static_cast<unsigned long long>(tree.folders), static_cast<unsigned long long>(tree.dataBytes),
              static_cast<unsigned long long>(summary.overhead), static_cast<unsigned long long>(summary.imageBytes));
  std::printf(" (%.2f s, %.1f MB/s)\n", seconds, seconds > 0 ? double(summary.imageBytes) / 1e6 / seconds : 0.0);
  return 0;
}
