#pragma once
// The argument line that Install stores as InstallString in the product's uninstall key, and its
// reading back by the maintenance wizard.
//
// The stored form: each element of the install run (passwords left out) in apostrophes and followed by
// one blank, such as 'Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\Tools' . A run that
// restarted the machine first (RESTART=now) stores its restart command in front: the quoted program
// path and the elements as a command line reads them, such as "C:\Setup.exe" Install OMIT=DOCS
// followed by the quoted elements.
#include <windows.h>

#include <string>
#include <vector>

#include "wtext.h"

// Reads InstallString of the product's uninstall key (HKEY_LOCAL_MACHINE, in the registry view of the
// running program) into Line, up to 1023 characters. False, with Line empty, when the key or the value
// is missing or the value is longer; the failure is reported on the standard error stream.
bool ReadInstallString(std::basic_string<WCHAR>& Line);

// Splits a stored line into its elements, in order; element 0 is the program name (without its
// apostrophe), element 1 the command. A restart command in front is skipped. False, with Elements
// empty, when Line does not have the stored form: empty, not ending in an apostrophe and a blank, or
// with text before the first element that is no restart command.
bool SplitInstallString(LPCWSTR Line, std::vector<std::basic_string<WCHAR>>& Elements);
