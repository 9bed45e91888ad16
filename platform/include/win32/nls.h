#pragma once
// Locale names.
#include "win32/base.h"
