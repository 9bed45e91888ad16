#pragma once
// The argument line that the setup engine stored at installation: each argument of the install run in
// apostrophes and followed by one blank, such as 'Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' .
#include <QString>
#include <QStringList>

// Reads InstallString of the product's uninstall key through the engine, in the registry view of this
// (32-bit) program; empty when the key or value is missing or the value is longer than 1023 characters.
// The engine reports such a failure on the standard error stream.
QString readInstallString();

// The elements of a stored line: the final apostrophe and blank dropped, the rest split at every
// "' '", empty pieces kept. The first element keeps the line's opening apostrophe.
QStringList splitInstallString(const QString &stored);
