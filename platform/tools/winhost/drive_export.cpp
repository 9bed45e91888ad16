// winhost drive DIR export: the medium's recorded content as an image file, block N at offset
// N * 2048; unrecorded stretches stay holes of the new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "drive_tool.h"

namespace winhost::tool {
namespace {

// Copies the first `length` bytes of `from` into `to`, data extents only.
bool CopySparse(int from, int to, uint64_t length) {
  off_t at = 0;
  const off_t end = static_cast<off_t>(length);
  while (at < end) {
    off_t data = lseek(from, at, SEEK_DATA);
    if (data < 0) break;  // no more data: the rest is a hole
    if (data >= end) break;
    off_t hole = lseek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > end) hole = end;
    loff_t in = data, out = data;
    while (in < hole) {
      const ssize_t n = copy_file_range(from, &in, to, &out, static_cast<size_t>(hole - in), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
    }
    at = hole;
  }
  return ftruncate(to, end) == 0;
}

}  // namespace

int DriveExport(const Args& given) {
  const Args args = Arguments(given, {}).AllWords();
  if (args.size() != 2) throw UsageError{args.size() < 2 ? "LETTER and FILE are needed" : "too many arguments"};
  OpenedDrive d;
  std::string error;
  if (!OpenDrive(ParseDriveLetter(args[0]), &d, &error)) return Fail("drive: " + error);
  const std::string file = args[1];
  const mmc::Medium& m = d.session->state().drive.medium;
  if (!d.config.hostDevice.empty())
    return Fail("drive: export reads emulated drives; read a host drive with its own tools");
  if (!m.present()) return Fail("drive: " + std::string(1, d.letter) + ": has no medium");
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return Fail("drive: " + file + " exists; export writes a new file");

  // What was recorded: up to the medium's recorded end, and no further than anything was written.
  const uint64_t written = d.session->image().Size();
  const uint64_t length = std::min<uint64_t>(uint64_t(m.RecordedEnd()) * mmc::kBlockSize,
                                             (written + mmc::kBlockSize - 1) / mmc::kBlockSize * mmc::kBlockSize);
  const std::string partial = file + ".partial";
  const int from = open((d.folder + "/medium.img").c_str(), O_RDONLY | O_CLOEXEC);
  const int to = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = to >= 0 && (length == 0 || (from >= 0 && CopySparse(from, to, length)));
  if (from >= 0) close(from);
  if (to >= 0) ok = close(to) == 0 && ok;
  if (!ok || rename(partial.c_str(), file.c_str()) != 0) {
    if (to >= 0) unlink(partial.c_str());
    return Fail("drive: cannot write " + file);
  }
  std::printf("%s: %llu blocks\n", file.c_str(), static_cast<unsigned long long>(length / mmc::kBlockSize));
  return kOk;
}

}  // namespace winhost::tool
