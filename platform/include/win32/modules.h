#pragma once
// Loaded modules and their entry points.
#include "win32/base.h"
