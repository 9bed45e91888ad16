#include "disc_recording.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "drive_display.h"
#include "image_maker.h"

namespace {

// The host's folder for temporary files. Inside a machine TEMP names the machine's own folder, in
// its Windows form, so /tmp stands in when the host's choice is no folder here.
std::filesystem::path TempFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}

// A scratch file for measuring the image, removed again; empty when none can be made.
std::string ScratchFile() {
  std::string pattern = (TempFolder() / "udfimage-measure-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return "";
  close(fd);
  return pattern;
}

}  // namespace

std::string DevicePath(const std::string& drive) {
  const bool letter = !drive.empty() && std::isalpha(static_cast<unsigned char>(drive[0])) &&
                      (drive.size() == 1 || (drive.size() == 2 && drive[1] == ':'));
  return letter ? std::string("\\\\.\\") + drive[0] + ":" : drive;
}

int RecordDisc(const SourceTree& tree, const DiscOptions& options) {
  // The drive is told the image's exact size before anything is written, so that a track is
  // reserved and a rewritable disc formatted no further than needed.
  std::string error;
  const std::string scratch = ScratchFile();
  if (scratch.empty()) {
    std::fprintf(stderr, "udfimage: cannot make a scratch file to measure the image in %s\n",
                 TempFolder().c_str());
    return 1;
  }
  const uint64_t size = MeasureImage(tree, options.label, scratch, &error);
  unlink(scratch.c_str());
  if (size == 0) {
    std::fprintf(stderr, "udfimage: %s; nothing written\n", error.c_str());
    return 1;
  }

  DriveDisplay display(options.progress);
  ImageOptions image;
  image.output = DevicePath(options.drive);
  image.label = options.label;
  image.sizeMode = SizeMode::Given;
  image.size = size;
  image.progress = options.progress;
  image.drive = &display;
  image.recorderOptions = options.recorderOptions;
  image.acceptChanged = options.acceptChanged;
  const auto start = std::chrono::steady_clock::now();
  ImageSummary summary;
  const MakeResult made = MakeImage(tree, image, &summary, &error);
  if (made == MakeResult::Refused) {
    std::fprintf(stderr, "udfimage: %s; nothing written\n", error.c_str());
    return 2;
  }
  if (made == MakeResult::Failed) {
    std::fprintf(stderr, "udfimage: %s; the recording was abandoned\n", error.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu files and %llu folders, %llu bytes recorded onto the %s in %s (%.2f s, %.1f MB/s)\n",
              static_cast<unsigned long long>(tree.files), static_cast<unsigned long long>(tree.folders),
              static_cast<unsigned long long>(summary.imageBytes), display.profileName().c_str(),
              options.drive.c_str(), seconds, seconds > 0 ? double(summary.imageBytes) / 1e6 / seconds : 0.0);
  return 0;
}
