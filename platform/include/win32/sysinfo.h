#pragma once
// Windows version, processor and WOW64 facts.
#include "win32/base.h"
