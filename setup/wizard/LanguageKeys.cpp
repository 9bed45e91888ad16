#include "LanguageKeys.h"

#include <QFileInfo>
#include <QStringList>

#include <array>
#include <utility>

QString languageKeyForCatalogue(const QString &fileName)
{
    const QStringList pieces = QFileInfo(fileName).completeBaseName().split(QLatin1Char('_'));
    const QString country = pieces.last().toUpper();
    const QString language = pieces.size() > 1 ? pieces.at(pieces.size() - 2).toLower() : QString();
    return language + QLatin1Char('_') + country;
}

QString languageKeyForLang(const QString &langValue)
{
    // The LANG values that the engine stores at installation.
    static constexpr std::array<std::pair<const char *, const char *>, 11> table{{
        {"de", "de_DE"},
        {"en", "en_US"},
        {"es", "es_ES"},
        {"fr", "fr_FR"},
        {"it", "it_IT"},
        {"pt-PT", "pt_PT"},
        {"tr", "tr_TR"},
        {"ja", "ja_JP"},
        {"ko", "ko_KR"},
        {"zh-CN", "zh_CN"},
        {"zh-TW", "zh_TW"},
    }};
    for (const auto &[lang, key] : table) {
        if (langValue == QLatin1String(lang))
            return QLatin1String(key);
    }
    return QStringLiteral("en_US");
}
