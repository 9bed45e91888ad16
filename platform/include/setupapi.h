#pragma once
#include "windows.h"
#include "win32/setup_api.h"
