/*
 * Turns a language into a resource path or a Qt catalogue name and loads it into the caller's
 * translator; a value other than Chinese gets the English path.
 */
#include "languagecatalogue.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace languagecatalogue {

QString resourcePath(Language language)
{
    return language == Language::Chinese ? QStringLiteral(":/lan/TQD2810_Chinese.qm")
                                         : QStringLiteral(":/lan/TQD2810_English.qm");
}

bool load(QTranslator &translator, Language language)
{
    return translator.load(resourcePath(language));
}

bool loadQt(QTranslator &translator, Language language)
{
    // English returns false before the translator is touched.
    return language == Language::Chinese
        && translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

} // namespace languagecatalogue
