#include "devices/mmc/drive_clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace winhost::mmc {

int64_t ScaledClock::Now() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const double ms = double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
  return static_cast<int64_t>(ms * speed_);
}

void ScaledClock::Sleep(int64_t ms) {
  if (ms > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(double(ms) * 1000.0 / speed_)));
}

}  // namespace winhost::mmc
