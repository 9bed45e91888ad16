#pragma once
// Shell folders and the shell's recursive folder and key operations.
#include "win32/base.h"
