#pragma once
// CD-ROM class control codes (ntddcdrm.h). Exclusive access has its declarations in
// cdrom_exclusive_access.h, shared with Windows builds whose headers lack them.
#include "win32/storage.h"

#define IOCTL_CDROM_BASE FILE_DEVICE_CD_ROM

#include "cdrom_exclusive_access.h"
