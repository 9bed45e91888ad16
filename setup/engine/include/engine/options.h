#pragma once
// The argument vector: element 0 a program name, element 1 the command, NAME=VALUE options anywhere
// from element 1 on, matched ignoring case.
#include <windows.h>

#include "wtext.h"

// The value part of the element that FindOption matched last: the text after its last '=', or an
// empty text when the element holds no '='.
extern LPCWSTR OptionValue;

// True when an element matches Name (compared over the shorter of the two lengths) and, when Expected
// is given, its value equals Expected.
bool FindOption(int Argc, const WCHAR* const* Argv, LPCWSTR Name, LPCWSTR Expected = 0);

// True for the elements that must never be written anywhere (passwords).
bool IsSecretElement(LPCWSTR Element);
