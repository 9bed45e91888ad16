#pragma once
// System time, file times and the time zone.
#include "win32/base.h"
