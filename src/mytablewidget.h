// The table of one motion program: six columns ("Func", "Para1" to "Para4",
// "Remarks"), one row per command, every cell a MyTableWidgetItem. It keeps
// the program's bookkeeping: its name (the object name), the directory its
// files live in, the written flag (saved or compiled at least once) and
// whether its rows changed since it was created, opened or last saved.
//
// Rows change only through insertEmptyRow, removeProgramRow,
// moveProgramRow, setRows and the cells' own edits.
#ifndef MYTABLEWIDGET_H
#define MYTABLEWIDGET_H

#include "programrow.h"

#include <QPoint>
#include <QTableWidget>

class MyTableWidgetItem;

class MyTableWidget : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 6;

    explicit MyTableWidget(const QString &programName, QWidget *parent = nullptr);

    QString programName() const { return objectName(); }
    QString directory() const { return programDirectory; }
    void setDirectory(const QString &path) { programDirectory = path; }
    int written() const { return writtenFlag; }
    void setWritten(int flag) { writtenFlag = flag; }
    bool isModified() const { return modified; }
    void setModified(bool changed);

    // The rows as the program file and the compiler see them.
    ProgramRows rows() const;
    // Replaces every row; the table counts as unchanged afterwards.
    void setRows(const ProgramRows &rows);

    // A row of six empty cells without command at `row` (0 to rowCount()).
    void insertEmptyRow(int row);
    // Removes `row` and deletes its cells; a row outside the table is ignored.
    void removeProgramRow(int row);
    // Moves row `from` to `to` with its cells and command code, and makes it
    // the current row; false (nothing changes) when either is outside.
    bool moveProgramRow(int from, int to);

    // A new cell made for `column`.
    static MyTableWidgetItem *newCell(int column);

signals:
    void itemInfo(QTableWidgetItem *item, QPoint p);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString programDirectory;
    int writtenFlag = 0;
    bool modified = false;
    // Set while setRows fills the table, so the filling is no edit.
    bool filling = false;
};

#endif
