#pragma once
// What the machine keeps of its services at run time, shared by the starting side (services.cpp)
// and the service's own side (service_connection.cpp); the layout is described in winhost/services.h.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace winhost::services {

// run/services/<NAME>, run/service-control/<NAME> below the machine's root (machine_files.h): the name
// upper-cased, UTF-8.
std::string StateFile(std::u16string_view name);
std::string ControlFile(std::u16string_view name);
std::string StateFolder();
std::string ControlFolder();

// A service name that can name a file: not empty, no '\' or '/', not "." or "..".
bool UsableName(std::u16string_view name);

struct State {
  static State Driver() { return State{true, 0, {}}; }
  bool driver = false;
  pid_t pid = 0;
  std::string startTime;  // of the process, from /proc, so that a reused pid is never taken for it
};

// The recorded state; false when there is none or it cannot be read.
bool ReadState(std::u16string_view name, State& state);
// Writes the state whole (a temporary file renamed into place); false when it cannot.
bool WriteState(std::u16string_view name, const State& state);
// Whether the recorded state is current: a driver, or a process of this machine that still lives.
bool IsLive(const State& state);
// Whether the state names a process that has ended (stale state this machine left, to be pruned);
// false for a driver and for a living process, of this machine or not.
bool HasEnded(const State& state);

// The exclusive lock of <root>/run/services.lock, held while it lives: starts, stops and the pruning
// of stale state are serialised. The service's own side never takes it.
class ManagerLock {
 public:
  ManagerLock();
  ~ManagerLock();
  ManagerLock(const ManagerLock&) = delete;
  ManagerLock& operator=(const ManagerLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace winhost::services
