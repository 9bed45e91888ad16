#include "LanguageFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QRawFont>

#include <array>
#include <utility>

namespace {

// The writing systems of the scripts that the catalogues' languages are written in, other than Latin.
QFontDatabase::WritingSystem writingSystemOf(QLocale::Script script)
{
    static constexpr std::array<std::pair<QLocale::Script, QFontDatabase::WritingSystem>, 6> table{{
        {QLocale::JapaneseScript, QFontDatabase::Japanese},
        {QLocale::KoreanScript, QFontDatabase::Korean},
        {QLocale::SimplifiedHanScript, QFontDatabase::SimplifiedChinese},
        {QLocale::TraditionalHanScript, QFontDatabase::TraditionalChinese},
        {QLocale::CyrillicScript, QFontDatabase::Cyrillic},
        {QLocale::GreekScript, QFontDatabase::Greek},
    }};
    for (const auto &[from, to] : table) {
        if (from == script)
            return to;
    }
    return QFontDatabase::Latin;
}

}  // namespace

QFont fontForLanguage(const QFont &base, const QString &locale)
{
    const QFontDatabase::WritingSystem system = writingSystemOf(QLocale(locale).script());
    // The family the base font resolves to ("Sans Serif" is an alias), and what it covers.
    const QString resolved = QFontInfo(base).family();
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QList<QFontDatabase::WritingSystem> covered = QFontDatabase::writingSystems(resolved);
#else
    const QList<QFontDatabase::WritingSystem> covered = QFontDatabase().writingSystems(resolved);
#endif
    if (covered.contains(system))
        return base;
    const QString family = QRawFont::fromFont(base, system).familyName();
    if (family.isEmpty())
        return base;
    QFont font = base;
    font.setFamilies({family});
    return font;
}
