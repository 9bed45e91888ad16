#pragma once
// Whether a host device that a machine names as a real CD/DVD drive is one: a block or character
// device that answers a standard INQUIRY with peripheral device type 5 (MMC). A machine's drive.conf
// may come from anywhere, so a device it names is checked before any other command goes to it.
#include <string>

namespace winhost::devices {

// Empty when the open descriptor `fd` is such a drive, else what it is not ("is not a device",
// "does not answer INQUIRY", "is a device of SCSI type 0, not an optical drive").
std::string OpticalDriveProblem(int fd);

// The same for a device path, opened for the look only (read-only, not waiting for a disc).
std::string OpticalDriveProblem(const std::string& device);

}  // namespace winhost::devices
