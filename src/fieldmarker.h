// Marks a typed field whose text a command cannot use, and words the print
// dock's line about it. A marked field wears a red frame until its text is
// accepted again.
#ifndef FIELDMARKER_H
#define FIELDMARKER_H

#include <QString>

class QLineEdit;

namespace fieldmarker {

// Sets or clears the red frame of a field.
void setInvalid(QLineEdit *field, bool invalid);
bool isInvalid(const QLineEdit *field);
// What the operator knows the field as: the text of the label that names it
// (its buddy label), else its accessible name, else its object name.
QString fieldLabel(const QLineEdit *field);
// The print dock's line for a field that held `text`: says which field held
// what and that nothing was sent.
QString message(const QString &label, const QString &text);

} // namespace fieldmarker

#endif
