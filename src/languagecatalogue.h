// The two translation catalogues built into the program, and loading one of
// them from the resources; and Qt's own catalogue of the same language (the
// buttons of standard dialogs), from Qt's translations folder.
#ifndef LANGUAGECATALOGUE_H
#define LANGUAGECATALOGUE_H

#include <QString>

class QTranslator;

namespace languagecatalogue {

enum class Language { English, Chinese };

// Resource path of a language's catalogue, e.g. ":/lan/TQD2810_Chinese.qm".
QString resourcePath(Language language);
// Loads the catalogue of `language` into `translator`; false when the
// resource is missing or not a catalogue.
bool load(QTranslator &translator, Language language);
// Loads Qt's own catalogue for `language` into `translator`; false when
// there is none installed, and for English, whose texts Qt holds itself.
bool loadQt(QTranslator &translator, Language language);

} // namespace languagecatalogue

#endif
