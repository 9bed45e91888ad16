#pragma once
#include "windows.h"
#include "win32/oleauto.h"
