#pragma once
// The argument line that the setup engine stored at installation: each argument of the install run in
// apostrophes and followed by one blank, such as 'Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' .
#include <QString>
#include <QStringList>

// The elements of a stored line, each without its apostrophes, as the engine's reader splits it. A line
// that does not have the stored form gives false and no elements: cutting it blindly would change its
// last element.
bool readInstallStringElements(const QString &stored, QStringList &elements);

// Whether an element names option `name` by the engine's rule (the shorter length compared, ignoring
// case). The engine never reads element 0, the program name, as an option; callers skip it.
bool namesOption(const QString &element, const char *name);
