// The table of one motion program: six columns ("Func", "Para1" to "Para4",
// "Remarks"), one row per command, every cell a MyTableWidgetItem. It keeps
// the program's bookkeeping: its name (the object name), the directory its
// files live in, the written flag (saved or compiled at least once) and
// whether its rows differ from their state when the program was created,
// opened or last saved.
//
// Rows change only through insertEmptyRow, removeProgramRow,
// moveProgramRow, setRows, the editing operations below and the cells' own
// edits. Each change is one step of the table's undo stack; undoing back to
// the step last saved makes the program unchanged again.
//
// Keys while the table has the focus: Ctrl+Z undo; Ctrl+Shift+Z and Ctrl+Y
// redo; Ctrl+C, Ctrl+X, Ctrl+V copy, cut and paste whole rows; Delete
// clears the selected Para and Remarks cells; F2 or Enter on a Func cell
// opens its command chooser, F2 on another cell its text editor. A
// character typed on a Para or Remarks cell opens its editor with that
// character, as in a spreadsheet, and Tab in an editor goes on to the next
// cell's editor. Typed characters, capitals included, are the table's:
// they never reach a window shortcut such as Shift+X.
#ifndef MYTABLEWIDGET_H
#define MYTABLEWIDGET_H

#include "programedittarget.h"
#include "programrow.h"

#include <QColor>
#include <QPoint>
#include <QTableWidget>
#include <QVector>

class MyTableWidgetItem;
class QUndoStack;

class MyTableWidget : public QTableWidget, public ProgramEditTarget {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 6;

    explicit MyTableWidget(const QString &programName, QWidget *parent = nullptr);
    ~MyTableWidget() override;

    QString programName() const { return objectName(); }
    QString directory() const { return programDirectory; }
    void setDirectory(const QString &path) { programDirectory = path; }
    int written() const { return writtenFlag; }
    void setWritten(int flag) { writtenFlag = flag; }
    // The program's own file: <directory>/<name>.tqd, the file it was opened
    // from or last saved to; empty while it has no directory.
    QString programFile() const;
    // Whether the program's own file was read only in part when it was
    // opened (see ProgramFile::ReadResult::complete): saving over it would
    // lose what was not read. A save of the whole program clears it.
    bool partlyRead() const { return partlyReadFile; }
    void setPartlyRead(bool partly) { partlyReadFile = partly; }
    // The script this program was last compiled into; empty before its
    // first compile.
    QString scriptFile() const { return compiledScript; }
    // The program was compiled into `path` from `compiledFrom`.
    void setScriptFile(const QString &path, const ProgramRows &compiledFrom);
    // Whether the rows differ from those the script was compiled from: a
    // download would send an older program than the table shows.
    bool scriptIsStale() const;
    // The open program other than `except` whose program file, script or
    // last compiled script is `path`; null when there is none.
    static MyTableWidget *ownerOf(const QString &path, const MyTableWidget *except);
    // Whether the rows differ from their last saved or opened state.
    bool isModified() const;
    // false: the rows as they are now count as saved. true: the rows count
    // as changed until the next save, whatever is undone.
    void setModified(bool changed);
    QUndoStack *undoStack() const { return edits; }

    // The rows as the program file and the compiler see them.
    ProgramRows rows() const;
    // Replaces every row and starts a fresh undo history; the table counts
    // as unchanged afterwards.
    void setRows(const ProgramRows &rows);
    RowContent rowContent(int row) const override;

    // A row of six empty cells without command at `row` (0 to rowCount()).
    void insertEmptyRow(int row);
    // Removes `row` and deletes its cells; a row outside the table is ignored.
    void removeProgramRow(int row);
    // Moves row `from` to `to` with its cells and command code, and makes it
    // the current row; false (nothing changes) when either is outside.
    bool moveProgramRow(int from, int to);
    // Sets the text of one cell as its editor does; the command code stays.
    void setCellText(int row, int column, const QString &text);
    // Gives a Func cell a command as its chooser does. `opening`: the change
    // the chooser makes as it opens, which the pick that follows joins into
    // one step.
    void pickCommand(int row, int column, const CellState &command, bool opening);

    // The rows of the selected cells (the current row when nothing is
    // selected), in ascending order.
    QVector<int> selectedRowNumbers() const;
    // The selected rows as clipboard text.
    QString copyText() const;
    void copyRows();
    void cutRows();
    // Inserts the rows of clipboard text below the current row (at the end
    // without one) and selects them; false, with a message, when the text
    // holds a ";".
    bool pasteText(const QString &text);
    void pasteRows();
    // Empties the selected cells of columns Para1 to Remarks.
    void clearSelectedTexts();
    // Brings up the chooser of the current row's Func cell as a double click
    // does and opens its list for the keyboard.
    void openChooser();
    // Takes the text of a cell editor still open into its cell, as leaving
    // the editor would: what is saved or compiled holds what was typed.
    void commitOpenEditor();
    using QTableWidget::edit;

    // A new cell made for `column`; a Func cell's picks come to this table
    // as its undo steps.
    MyTableWidgetItem *newCell(int column);

signals:
    void itemInfo(QTableWidgetItem *item, QPoint p);
    // What the operator should hear about an edit that could not be made.
    void editMessage(QString text, QColor color);
    // The rows changed (an edit, its undo or redo, a direct change of a cell).
    void rowsChanged();

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A Func cell takes its command from the chooser, not from typing.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void applyHeaderTitles();
    // The raw row operations the undo steps are made of.
    void placeRows(int at, const QVector<RowContent> &contents) override;
    void dropRows(int at, int count) override;
    void shiftRow(int from, int to) override;
    void putCell(int row, int column, const CellState &state) override;
    void showRow(int row) override;
    CellState cellState(int row, int column) const;
    // A command picked with the chooser of `cell`, as one undo step.
    void pickCommandOf(MyTableWidgetItem *cell, quint16 code, const QString &name, bool opening);
    void pushEdit(class QUndoCommand *command);

    QString programDirectory;
    int writtenFlag = 0;
    bool partlyReadFile = false;
    QString compiledScript;
    ProgramRows compiledRows;
    QUndoStack *edits = nullptr;
    // A change made around the undo stack (a cell's text set directly).
    bool changedOutsideSteps = false;
    // Set while setRows fills the table or an undo step changes it.
    int applying = 0;
};

#endif
