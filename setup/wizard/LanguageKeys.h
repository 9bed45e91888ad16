#pragma once
// Language keys name a translation catalogue: a lower-case language code, "_" and an upper-case
// country code, such as de_DE or zh_TW.
#include <QString>

// The key of a catalogue file, from its name: the last two "_"-separated pieces of the base name, in
// any letter case ("DE_de.qm" gives de_DE).
QString languageKeyForCatalogue(const QString &fileName);

// The key for a LANG value of the installation's stored argument line. The match is exact; a value
// that the table does not hold (such as "ja-jp") gives en_US, for which there is no catalogue.
QString languageKeyForLang(const QString &langValue);
