#include "languagecatalogue.h"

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

} // namespace languagecatalogue
