// A form's retranslateUi sets every text the form was designed with, the
// texts of its line edits included: applied on a language change it would
// put the form's defaults back over what the operator typed. Here the
// typed texts are kept around it.
#ifndef TYPEDFIELDS_H
#define TYPEDFIELDS_H

#include <functional>

class QWidget;

namespace typedfields {

// Runs `retranslate` and then gives every line edit under `form` back the
// text it held before; only the other texts change.
void retranslateKeeping(QWidget *form, const std::function<void()> &retranslate);

} // namespace typedfields

#endif
