/*
 * Keeps the invalid mark on the field itself, as a dynamic property beside its style sheet, so no
 * separate list of marked fields is needed.
 */
#include "fieldmarker.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>

namespace fieldmarker {

namespace {
const char *const invalidProperty = "invalidInput";
const QString invalidStyle = QStringLiteral("QLineEdit { border: 2px solid rgb(220, 0, 0); }");
} // namespace

// Does nothing when the state is unchanged, which spares a needless restyle. Clearing the mark
// empties the field's whole style sheet, not just the frame.
void setInvalid(QLineEdit *field, bool invalid)
{
    if (!field || isInvalid(field) == invalid)
        return;
    field->setProperty(invalidProperty, invalid);
    field->setStyleSheet(invalid ? invalidStyle : QString());
}

// A null field, or one never marked and so without the property, counts as valid.
bool isInvalid(const QLineEdit *field)
{
    return field && field->property(invalidProperty).toBool();
}

QString fieldLabel(const QLineEdit *field)
{
    if (!field)
        return QString();
    if (QWidget *parent = field->parentWidget()) {
        for (const QLabel *label : parent->findChildren<QLabel *>()) {
            if (label->buddy() == field && !label->text().isEmpty()) {
                // Strips the shortcut marker and one trailing colon, ordinary or full-width:
                // "&Speed:" becomes "Speed".
                QString text = label->text();
                text.remove(QLatin1Char('&'));
                if (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
                    text.chop(1);
                return text.trimmed();
            }
        }
    }
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return field->objectName();
}

QString message(const QString &label, const QString &text)
{
    return QObject::tr("%1 holds \"%2\", which is not a valid number: nothing was sent").arg(label, text);
}

} // namespace fieldmarker
