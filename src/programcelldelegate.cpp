/*
 * Keeps the field separator of the program file out of table cells at two points. The validator
 * strips it while text is being typed or pasted, and setModelData strips it again from the
 * finished text before passing it on. Editors that are not a QLineEdit keep the base class's
 * behaviour.
 */
#include "programcelldelegate.h"

#include <QLineEdit>
#include <QValidator>

#include <utility>

namespace {

// Accepts every text after taking its ";" out, keeping the cursor in place.
class SeparatorFilter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // Counted before the removal, since only separators left of the cursor move it: "a;b;c"
        // with the cursor at 2 becomes "abc" with the cursor at 1.
        const int before = input.leftRef(pos).count(QLatin1Char(';'));
        if (before > 0 || input.contains(QLatin1Char(';'))) {
            input.remove(QLatin1Char(';'));
            pos -= before;
        }
        return Acceptable;
    }
    void fixup(QString &input) const override { input.remove(QLatin1Char(';')); }
};

} // namespace

ProgramCellDelegate::ProgramCellDelegate(QObject *parent, Commit commit)
    : QStyledItemDelegate(parent)
    , commit(std::move(commit))
{
}

QString ProgramCellDelegate::withoutSeparators(QString text)
{
    return text.remove(QLatin1Char(';'));
}

QWidget *ProgramCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The line edit is the filter's parent and so deletes it.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setValidator(new SeparatorFilter(line));
    return editor;
}

void ProgramCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const QString text = withoutSeparators(line->text());
        // With a callback the model is not written here; storing the text is then the callback's
        // job.
        if (commit)
            commit(index, text);
        else
            model->setData(index, text, Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
