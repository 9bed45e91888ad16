#pragma once
// Process tokens, privileges and shutdown.
#include "win32/base.h"
