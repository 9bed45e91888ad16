#pragma once
// Files and folders, with Windows path rules and share modes.
#include "win32/base.h"
