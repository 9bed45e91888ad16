#pragma once
// The recorder's clock. Everything that takes time on a drive (spinning up, formatting, blanking,
// closing, emptying its buffer onto the disc) is measured in drive milliseconds. The machine's
// drives run on real time sped up by the drive's clock speed, so a 20-minute format can take a
// second in a test; tests of the recorder itself move a manual clock by hand.
#include <cstdint>

namespace winhost::mmc {

class Clock {
 public:
  virtual ~Clock() = default;
  // Drive milliseconds; the same instant reads the same in every process of the machine.
  virtual int64_t Now() = 0;
  // Waits the given drive milliseconds.
  virtual void Sleep(int64_t ms) = 0;
};

// Real time (the host's wall clock, shared by processes) times `speed`.
class ScaledClock : public Clock {
 public:
  explicit ScaledClock(double speed) : speed_(speed > 0 ? speed : 1) {}
  int64_t Now() override;
  void Sleep(int64_t ms) override;

 private:
  double speed_;
};

// A clock that moves only when slept on or set.
class ManualClock : public Clock {
 public:
  int64_t Now() override { return now_; }
  void Sleep(int64_t ms) override { now_ += ms > 0 ? ms : 0; }
  void Advance(int64_t ms) { Sleep(ms); }

 private:
  int64_t now_ = 1000000;
};

}  // namespace winhost::mmc
