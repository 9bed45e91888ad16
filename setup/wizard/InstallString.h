#pragma once
// The argument line that the setup engine stored at installation: each argument of the install run in
// apostrophes and followed by one blank, such as 'Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' .
#include <QString>
#include <QStringList>

// The elements of a stored line: the final apostrophe and blank dropped, the rest split at every
// "' '", empty pieces kept. The first element keeps the line's opening apostrophe.
QStringList splitInstallString(const QString &stored);
