// The two translation catalogues built into the program, and loading one of
// them from the resources.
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

} // namespace languagecatalogue

#endif
