#pragma once
// The argument line that the setup engine stored at installation: each argument of the install run in
// apostrophes and followed by one blank, such as 'Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' .
#include <QString>
#include <QStringList>

// The elements of a stored line, each without its apostrophes. A line that does not have the stored
// form (it must begin with an apostrophe and end with an apostrophe and a blank) gives false and no
// elements: cutting it blindly would change its last element.
bool readInstallStringElements(const QString &stored, QStringList &elements);
