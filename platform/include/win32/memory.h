#pragma once
// Page allocations.
#include "win32/base.h"
