#pragma once
// The option elements of an argument vector: NAME=VALUE in one element, matched ignoring case.
#include <windows.h>

#include "wtext.h"

// Whether Element names option Name: their first n characters agree ignoring case, n being the shorter
// of the two lengths. So "omit=console" names OMIT, "TARGETDIR=x" names TARGET, and "LA" names LANG.
// The engine's one matching rule: every reader of options, the wizard's included, goes through it.
bool MatchesOption(LPCWSTR Element, LPCWSTR Name);

// The value part of an option element: the text after its last '=' ("TARGET=C:\a=b" gives "b"), or
// an empty text when it holds no '='. Points into Element.
LPCWSTR OptionValueOf(LPCWSTR Element);

// Whether Element names option Name and its value equals Value ignoring case.
bool MatchesOptionValue(LPCWSTR Element, LPCWSTR Name, LPCWSTR Value);

// A password element (PWORD=...): never logged and never stored; only the run-once command that
// repeats the run after a restart carries it.
bool IsSecretElement(LPCWSTR Element);
