#pragma once
// A one-line progress bar with throughput, redrawn on a terminal at most ten times a second.
#include <chrono>
#include <cstdint>
#include <cstdio>

class Progress {
 public:
  Progress(uint64_t totalBytes, uint64_t totalFiles, bool enabled);
  void Update(uint64_t bytes, uint64_t files);
  void Finish();  // ends the line

 private:
  void Draw(uint64_t bytes, uint64_t files);
  double Seconds() const;

  uint64_t totalBytes_;
  uint64_t totalFiles_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};
