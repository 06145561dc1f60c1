#include "languagecatalogue.h"

#include <QTranslator>

// The catalogues are compiled into a resource of their own; registering it
// here links it into every program that loads a catalogue.
static void registerCatalogueResource()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(translations);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace languagecatalogue {

QString resourcePath(Language language)
{
    return language == Language::Chinese ? QStringLiteral(":/lan/TQD2810_Chinese.qm")
                                         : QStringLiteral(":/lan/TQD2810_English.qm");
}

bool load(QTranslator &translator, Language language)
{
    registerCatalogueResource();
    return translator.load(resourcePath(language));
}

} // namespace languagecatalogue
