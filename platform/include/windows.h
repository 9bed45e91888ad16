#pragma once
// The host layer's answer to <windows.h>: the Win32 subset that this system uses, with Windows
// types and meanings, implemented over POSIX and the simulated machine (platform/linux).
#include "win32/base.h"
#include "win32/errors.h"
#include "win32/environment.h"
#include "win32/files.h"
#include "win32/memory.h"
#include "win32/datetime.h"
#include "win32/registry.h"
#include "win32/process.h"
#include "win32/modules.h"
#include "win32/sysinfo.h"
#include "win32/nls.h"
#include "win32/security.h"
#include "win32/resources.h"
#include "win32/device_io.h"
