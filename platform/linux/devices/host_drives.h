#pragma once
// The host's own CD/DVD drives for a program run outside a machine (udfimage --drive /dev/sr0): each
// /dev/srN with the identity its SCSI device gives in sysfs and device number N, reached through
// SG_IO as a machine's host drive is, but with no drive folder (no commands.log; the class driver's
// locks live with the opened device, and the exclusive open keeps other processes out).
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "devices/mmc/recorder.h"

namespace winhost::devices {

// The drives in the order of their numbers.
std::vector<mmc::DriveConfig> HostDrives();

// The drive a path names outside a machine: a device node or a link to one (/dev/sr0, /dev/cdrom,
// the drive's SCSI generic node), \\.\CdRomN, or the interface path the setup API lists for it.
bool FindHostDrive(std::u16string_view path, mmc::DriveConfig* config);

// The name of the block device behind a device node (sr0): its own, or for a SCSI generic node that
// of the block device on the same SCSI device; empty when there is none.
std::string BlockDeviceName(const struct stat& node);

// Whether a path is a block or SCSI generic device node under /dev (outside a machine, such a path
// opens a device; a file under /dev, as in /dev/shm, and /dev/null stay files).
bool IsHostDevicePath(std::u16string_view path);

}  // namespace winhost::devices
