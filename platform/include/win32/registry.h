#pragma once
// The registry of the machine.
#include "win32/base.h"
