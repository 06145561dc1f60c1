// Editors of the program table's cells: single-line editors that drop every
// ";" typed or pasted, since ";" separates the fields of the program file
// and a cell holding one would be split when the file is read back.
#ifndef PROGRAMCELLDELEGATE_H
#define PROGRAMCELLDELEGATE_H

#include <QStyledItemDelegate>

#include <functional>

class ProgramCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Where an edited text goes: `commit` when given (a program table makes
    // it one of its undo steps), else straight into the model.
    using Commit = std::function<void(const QModelIndex &index, const QString &text)>;
    explicit ProgramCellDelegate(QObject *parent = nullptr, Commit commit = {});

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // `text` without its field separators.
    static QString withoutSeparators(QString text);

private:
    Commit commit;
};

#endif
