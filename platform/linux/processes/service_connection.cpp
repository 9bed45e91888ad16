// The service's own side: a program that the machine started as a service connects, reports that it
// runs, and waits for control requests on its FIFO.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/processes.h>
#include <winhost/services.h>
#include <winhost/syserror.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "service_state.h"
#include "utf16.h"

namespace winhost {

namespace {

using namespace services;

// How often a waiting service looks whether its machine still exists.
constexpr int kMachineCheckMilliseconds = 1000;

struct Connection {
  std::u16string name;
  int control = -1;  // the FIFO, open for reading and writing so that it never reports its end
};

Connection& Connected() {
  static Connection connection;
  return connection;
}

bool MachineGone() {
  struct stat st {};
  return stat(MachineRoot().c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

DWORD ConnectService(std::u16string_view name) {
  const char* startedAs = std::getenv("WINHOST_SERVICE");
  if (MachineRoot().empty() || !startedAs || !UsableName(name) ||
      !utf16::EqualIgnoreCase(utf16::FromUtf8(startedAs), name)) {
    return ERROR_FAILED_SERVICE_CONTROLLER_CONNECT;
  }
  unsetenv("WINHOST_SERVICE");  // the programs this one starts are not the service
  if (!MakeFolderInMachine(ControlFolder())) return ErrorFromErrno(errno);
  const int folder = OpenInMachine(ControlFolder(), O_PATH, MachineFileKind::Folder);
  if (folder < 0) return ErrorFromErrno(errno);
  const std::string fifo = ControlFile(name).substr(ControlFolder().size() + 1);
  unlinkat(folder, fifo.c_str(), 0);
  const bool made = mkfifoat(folder, fifo.c_str(), 0600) == 0;
  const int error = errno;
  close(folder);
  if (!made) return ErrorFromErrno(error);
  Connection& connection = Connected();
  connection.control = OpenInMachine(ControlFile(name), O_RDWR | O_NONBLOCK, MachineFileKind::Fifo);
  if (connection.control < 0) return ErrorFromErrno(errno);
  connection.name = std::u16string(name);
  return ERROR_SUCCESS;
}

void ReportServiceRunning() {
  const Connection& connection = Connected();
  if (connection.control < 0) return;
  WriteState(connection.name, State{false, getpid(), ProcessStartTime(getpid())});
}

ServiceControl WaitForServiceControl() {
  const Connection& connection = Connected();
  if (connection.control < 0) return ServiceControl::Stop;  // not connected: nothing to wait for
  for (;;) {
    pollfd p{connection.control, POLLIN, 0};
    const int ready = poll(&p, 1, kMachineCheckMilliseconds);
    if (ready > 0) {
      char request[64];
      const ssize_t n = read(connection.control, request, sizeof request);
      if (n > 0 && std::string_view(request, static_cast<size_t>(n)).find("stop") != std::string_view::npos)
        return ServiceControl::Stop;
    } else if (ready == 0 && MachineGone()) {
      return ServiceControl::Shutdown;
    } else if (ready < 0 && errno != EINTR) {
      return ServiceControl::Shutdown;
    }
  }
}

}  // namespace winhost
