#pragma once
// Resources of the program's own module.
#include "win32/base.h"
