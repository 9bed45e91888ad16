// udfimage: makes a UDF 1.02 image of a folder tree.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disc_recording.h"
#include "drive/recorder/drive_recorder.h"
#include "image_file.h"
#include "image_maker.h"
#include "names.h"
#include "source_tree.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: udfimage [options] FOLDER IMAGE\n"
    "       udfimage [options] --drive DRIVE FOLDER\n"
    "Makes a UDF 1.02 image file of the folder tree FOLDER, or records it onto the blank disc in DRIVE.\n"
    "  -l, --label LABEL   volume label (default: the folder's name)\n"
    "  -s, --size BYTES    make the image BYTES long (at least what the tree needs), rounded down\n"
    "                      to whole 2048-byte sectors\n"
    "      --open-size     leave the size open: the image has no anchor in sector 256, so 7-Zip\n"
    "                      cannot open it, and the Linux kernel cannot mount one larger than about\n"
    "                      2.36 GB as a CD (it looks for the anchors at the end in the wrong place);\n"
    "                      an image of an enforced size (the default) reads everywhere\n"
    "      --accept-changed\n"
    "                      a source that changes while it is read is recorded as it was read,\n"
    "                      with a warning (by default the run fails naming it)\n"
    "  -q, --quiet         no progress bar\n"
    "      --drive DRIVE   record onto the disc in DRIVE: a drive letter (E:), or a device or\n"
    "                      interface path (outside a machine: the host's /dev/srN); the disc is\n"
    "                      ejected and loaded again afterwards\n"
    "      --erase         a rewritable disc that is not blank is erased (or overwritten)\n"
    "      --eject         leave the disc ejected afterwards\n"
    "      --no-eject      leave the disc in the drive\n"
    "      --close-disc    allow no further session (DVD+R, BD-R and HD DVD-R are always closed)\n"
    "      --full-format   DVD-RW: erase and format fully rather than quickly\n"
    "      --no-opc        send the drive no power calibration values; it calibrates itself\n"
    "  -h, --help          this text\n"
    "By default the image is exactly as long as the tree needs. It is written under a temporary\n"
    "name beside IMAGE and takes IMAGE's place only once it is complete, so an existing IMAGE is\n"
    "replaced by a whole image or not at all.\n"
    "Exit status:\n"
    "  0    the image was made\n"
    "  1    the image could not be written; IMAGE is as it was\n"
    "  2    wrong arguments, or a FOLDER or IMAGE that cannot be used, or a drive or disc that\n"
    "       cannot take the image; nothing was written\n"
    "  130  interrupted (SIGINT; 143 for SIGTERM, 129 for SIGHUP); IMAGE is as it was\n";

constexpr int kCannotWrite = 1;
constexpr int kUnusable = 2;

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

bool ToUtf16(const std::string& text, std::u16string* units) {
  try {
    *units = fs::path(text).u16string();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The volume identifier, a 32-byte field, holds 30 characters of one byte or 15 of two.
void NoteCutLabel(const std::u16string& label) {
  const bool wide = std::any_of(label.begin(), label.end(), [](char16_t unit) { return unit > 0xFF; });
  const size_t holds = wide ? 15 : 30;
  if (label.size() <= holds) return;
  // A surrogate pair is recorded whole or not at all, as the library does.
  const size_t cut = CutOutsidePair(reinterpret_cast<const KyUdfChar*>(label.data()), static_cast<uint32_t>(holds));
  std::string kept;
  try {
    kept = fs::path(label.substr(0, cut)).string();
  } catch (const std::exception&) {
    kept = "(its first " + std::to_string(holds) + " characters)";
  }
  std::fprintf(stderr,
               "udfimage: note: the label is longer than the volume identifier holds (%zu characters%s); it "
               "records \"%s\"\n",
               holds, wide ? " when one is beyond Latin-1" : "", kept.c_str());
}

// A deep tree is read with one open folder per level.
void AllowManyOpenFiles() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ImageOptions options;
  options.progress = isatty(STDERR_FILENO) != 0;
  bool labelGiven = false;
  bool toDrive = false;
  DiscOptions disc;
  disc.recorderOptions = kContextRecorderOptions;
  std::string label;
  std::string driveOption;  // the last option given that only a recording uses
  std::string sizeGiven;    // the last option given that only an image file uses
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
      if (!ParseSize(argv[++i], &options.size)) return Fail(std::string("not a size in bytes: ") + argv[i], kUnusable);
      if (options.size == 0) return Fail("-s 0: an image cannot be 0 bytes; give at least what the tree needs", kUnusable);
      if (options.size / 2048 > KYUDF_MAX_VOLUME_SECTORS)
        return Fail(std::string("-s ") + argv[i] + ": more than an image can hold (" + MaxImageReason() + ")",
                    kUnusable);
      options.sizeMode = SizeMode::Given;
      sizeGiven = arg;
    } else if (arg == "--open-size") {
      options.sizeMode = SizeMode::Open;
      sizeGiven = arg;
    } else if (arg == "--accept-changed") {
      options.acceptChanged = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.progress = false;
    } else if (arg == "--drive" && hasValue) {
      disc.drive = argv[++i];
      toDrive = true;
    } else if (arg == "--erase") {
      driveOption = arg;
      disc.recorderOptions |= OptionEraseNotBlank;
    } else if (arg == "--eject") {
      driveOption = arg;
      disc.recorderOptions = (disc.recorderOptions | OptionEject) & ~OptionReload;
    } else if (arg == "--no-eject") {
      driveOption = arg;
      disc.recorderOptions &= ~(OptionEject | OptionReload);
    } else if (arg == "--close-disc") {
      driveOption = arg;
      disc.recorderOptions |= OptionCloseCd | OptionCloseDvd;
    } else if (arg == "--no-opc") {
      driveOption = arg;
      disc.recorderOptions |= OptionNoOpc;
    } else if (arg == "--full-format") {
      driveOption = arg;
      disc.recorderOptions &= ~(OptionQuickFormat | OptionFormatRestricted);
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Fail("unknown option " + arg + "\n" + kUsage, kUnusable);
    } else {
      operands.push_back(arg);
    }
  }
  if (toDrive && operands.size() != 1)
    return Fail(std::string("--drive takes one folder and no image\n") + kUsage, kUnusable);
  if (!toDrive && operands.size() != 2)
    return Fail(std::string("a folder and an image are needed\n") + kUsage, kUnusable);
  if (!toDrive && !driveOption.empty())
    std::fprintf(stderr, "udfimage: note: %s is for recording onto a disc (--drive); an image file ignores it\n",
                 driveOption.c_str());
  if (toDrive && !sizeGiven.empty())
    std::fprintf(stderr, "udfimage: note: %s is for an image file; a disc is recorded at the tree's exact size\n",
                 sizeGiven.c_str());

  // Everything is checked before anything is written.
  const fs::path source = operands[0];
  struct stat info;
  if (stat(source.c_str(), &info) != 0)
    return Fail(source.string() + ": " + (errno == ENOENT ? "no such file or folder" : std::strerror(errno)),
                kUnusable);
  if (!S_ISDIR(info.st_mode))
    return Fail(source.string() + " is not a folder; udfimage makes an image of a folder", kUnusable);
  const fs::path root = fs::canonical(source);

  ImageFile image;
  std::string message;
  if (!toDrive) {
    if (!image.Check(operands[1], &message)) return Fail(message, kUnusable);
    // An image inside the tree would be read while it is written.
    const fs::path& target = image.target();
    if (std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first == root.end())
      return Fail(operands[1] + ": the image cannot lie inside the folder it is made of", kUnusable);
  }

  if (labelGiven) {
    if (!ToUtf16(label, &options.label)) return Fail("the label given is not valid UTF-8", kUnusable);
  } else if (!ToUtf16(root.filename().string(), &options.label)) {
    return Fail("the folder's name " + root.filename().string() +
                    " is not valid UTF-8, so it cannot be the label; give one with --label",
                kUnusable);
  }
  NoteCutLabel(options.label);

  AllowManyOpenFiles();
  const SourceTree tree = ScanSourceTree(root, image.existing());
  for (const std::string& line : tree.skipped) std::fprintf(stderr, "udfimage: skipped %s\n", line.c_str());
  if (!tree.problems.empty()) {
    for (const std::string& line : tree.problems) std::fprintf(stderr, "udfimage: %s\n", line.c_str());
    return Fail("nothing written", kUnusable);
  }
  if (tree.dataSectorBytes > kMaxImageBytes)
    return Fail("the files take " + std::to_string(tree.dataSectorBytes) + " bytes of sectors, more than an image can hold (" +
                    MaxImageReason() + "); nothing written",
                kUnusable);

  if (toDrive) {
    disc.label = options.label;
    disc.progress = options.progress;
    disc.acceptChanged = options.acceptChanged;
    return RecordDisc(tree, disc);
  }

  const auto start = std::chrono::steady_clock::now();
  ImageSummary summary;
  if (!image.Create(&message)) return Fail(message + "; nothing written", kCannotWrite);
  options.output = image.Path();
  if (MakeImage(tree, options, &summary, &message) != MakeResult::Made || !image.Commit(&message)) {
    image.Discard();
    return Fail(message + "; " + operands[1] + " is as it was", kCannotWrite);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto n = [](uint64_t value) { return static_cast<unsigned long long>(value); };
  if (options.sizeMode == SizeMode::Given && summary.imageBytes != options.size)
    std::fprintf(stderr, "udfimage: note: the image is %llu bytes, the size given rounded down to whole 2048-byte sectors\n",
                 n(summary.imageBytes));
  std::printf("%s: %llu files and %llu folders; %llu bytes of file data in %llu bytes of sectors + %llu bytes of overhead",
              operands[1].c_str(), n(tree.files), n(tree.folders), n(summary.dataBytes), n(summary.dataSectorBytes),
              n(summary.overhead));
  if (summary.unusedBytes != 0) std::printf(" + %llu bytes unused", n(summary.unusedBytes));
  std::printf(" = %llu bytes (%.2f s, %.1f MB/s)\n", n(summary.imageBytes), seconds,
              seconds > 0 ? double(summary.imageBytes) / 1e6 / seconds : 0.0);
  return 0;
}
