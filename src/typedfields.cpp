/*
 * Snapshots each line edit's text under a form, runs the retranslation, then restores the
 * snapshot.
 */
#include "typedfields.h"

#include <QLineEdit>
#include <QPair>
#include <QPointer>
#include <QVector>

namespace typedfields {

void retranslateKeeping(QWidget *form, const std::function<void()> &retranslate)
{
    QVector<QPair<QPointer<QLineEdit>, QString>> typed;
    for (QLineEdit *field : form->findChildren<QLineEdit *>())
        typed.append({field, field->text()});
    retranslate();
    // A field deleted meanwhile reads null; unchanged texts are skipped, sparing a needless
    // setText.
    for (const auto &field : qAsConst(typed))
        if (field.first && field.first->text() != field.second)
            field.first->setText(field.second);
}

} // namespace typedfields
