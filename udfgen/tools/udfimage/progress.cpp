#include "progress.h"

Progress::Progress(uint64_t totalBytes, uint64_t totalFiles, bool enabled)
    : totalBytes_(totalBytes), totalFiles_(totalFiles), enabled_(enabled),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::Update(uint64_t bytes, uint64_t files) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100) && files < totalFiles_) return;
  lastDraw_ = now;
  Draw(bytes, files);
}

void Progress::Draw(uint64_t bytes, uint64_t files) {
  constexpr int kWidth = 30;
  const double fraction = totalBytes_ > 0 ? double(bytes) / double(totalBytes_)
                          : totalFiles_ > 0 ? double(files) / double(totalFiles_)
                                            : 1.0;
  const int filled = static_cast<int>(fraction * kWidth);
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  const double seconds = Seconds();
  const double rate = seconds > 0 ? double(bytes) / 1e6 / seconds : 0.0;
  std::fprintf(stderr, "\r[%s] %3d%%  %8.1f MB/s  %llu/%llu files", bar, static_cast<int>(fraction * 100), rate,
               static_cast<unsigned long long>(files), static_cast<unsigned long long>(totalFiles_));
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::Finish() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
}
