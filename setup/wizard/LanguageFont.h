#pragma once
// The font a language's texts are drawn in. Where the window's font has no glyphs for the language's
// script, Qt draws those texts in a fallback font, whose lines can be taller than the window font's;
// QWizard sizes a page's subtitle for two lines of the window's font, so such a subtitle is kept to one
// line and widens the window. The window is therefore given the font Qt draws the script in.
#include <QFont>
#include <QString>

// `base` itself when it covers the script of language key `locale` (such as ja_JP), else `base` with
// the family Qt draws that script in; `base` when no installed font covers it.
QFont fontForLanguage(const QFont &base, const QString &locale);
