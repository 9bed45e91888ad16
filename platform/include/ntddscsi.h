#pragma once
#include "windows.h"
#include "win32/scsi_pass_through.h"
