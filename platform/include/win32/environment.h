#pragma once
// Environment variables of the process.
#include "win32/base.h"
