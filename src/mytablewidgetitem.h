// One cell of a program row. A cell knows the column it was made for; the
// cell of column 0 ("Func") carries the row's command code and brings up the
// command chooser, a small borderless combo box from which the operator
// picks the command.
//
// The chooser is made the first time it is shown, so a long program costs
// one object and one cell per field, not one combo box each. Until then it
// is as if it stood at "---": the behaviour is that of a chooser made with
// the cell. Its entries are the command names in the language active when
// the cell was made; cells made in the same language share one list.
#ifndef MYTABLEWIDGETITEM_H
#define MYTABLEWIDGETITEM_H

#include <QObject>
#include <QStringList>
#include <QTableWidgetItem>

#include <memory>

class QComboBox;
class QRect;

class MyTableWidgetItem : public QObject, public QTableWidgetItem {
    Q_OBJECT
public:
    MyTableWidgetItem();
    ~MyTableWidgetItem() override;

    qint16 columnIndex() const { return column; }
    void setColumnIndex(qint16 index) { column = index; }
    // The code is cell data (CommandCodeRole): a table hears of its changes
    // as of a text's (itemChanged).
    static constexpr int CommandCodeRole = Qt::UserRole + 1;
    quint16 commandCode() const { return quint16(data(CommandCodeRole).toUInt()); }
    void setCommandCode(quint16 value);
    // The command name of `value` (empty for a code outside the catalogue)
    // becomes the text; the command code stays as it is.
    void setTextFromCode(quint16 value);

    // Shows the chooser over `rect` (global coordinates), standing at "---".
    void showCombbox(QRect rect);
    // Opens the list of the chooser that showCombbox showed, for the
    // keyboard: arrow keys move, Enter picks the marked entry (the one
    // already current too), Escape closes the chooser and leaves the cell
    // as it was before the chooser opened.
    void openChooserList();
    // The chooser, or null while it was never shown.
    QComboBox *chooser() const { return combo(); }
    // The chooser's entries, in chooser order.
    const QStringList &chooserNames() const { return names; }

    bool event(QEvent *event) override;

signals:
    // A command picked with the chooser, for the table the cell stands in to
    // apply as one of its edits; `opening`: the reset the chooser makes as
    // it opens. A cell in no table, or whose table does not listen, applies
    // the pick itself.
    void commandPicked(quint16 code, const QString &name, bool opening);

public slots:
    void itemChange(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the cell a command and text: through its table when the table
    // listens, else directly.
    void applyPick(quint16 value, const QString &name);
    void closeChooser();
    void cancelChooser();

    // The chooser with what it remembers of its last opening; made when the
    // chooser is first shown.
    struct Chooser;
    std::unique_ptr<Chooser> shown;
    QComboBox *combo() const;
    QStringList names;
    qint16 column = 0;
};

#endif
