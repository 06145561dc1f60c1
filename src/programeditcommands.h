// The edits of a program table as undo steps. Each step works on the table
// through its raw row operations and restores the rows, codes and texts
// exactly when undone. The first redo is the edit itself; later undos and
// redos also make the changed row current, so the operator sees what
// changed.
#ifndef PROGRAMEDITCOMMANDS_H
#define PROGRAMEDITCOMMANDS_H

#include "programedittarget.h"

#include <QUndoCommand>
#include <QVector>

class ProgramEditCommand : public QUndoCommand {
protected:
    explicit ProgramEditCommand(ProgramEditTarget *table) : table(table) {}

    using RowContent = ProgramEditTarget::RowContent;
    using CellState = ProgramEditTarget::CellState;

    void placeRows(int at, const QVector<RowContent> &contents) { table->placeRows(at, contents); }
    void dropRows(int at, int count) { table->dropRows(at, count); }
    void shiftRow(int from, int to) { table->shiftRow(from, to); }
    void putCell(int row, int column, const CellState &state) { table->putCell(row, column, state); }
    // Makes `row` current, except while the step is first done.
    void showRow(int row)
    {
        if (done)
            table->showRow(row);
    }

    ProgramEditTarget *table;
    bool done = false;
};

// NewLine and paste: rows inserted at one place.
class InsertRowsCommand : public ProgramEditCommand {
public:
    InsertRowsCommand(ProgramEditTarget *table, int at, QVector<RowContent> contents);
    void redo() override;
    void undo() override;

private:
    int at;
    QVector<RowContent> contents;
};

// DelLine and cut: rows removed wherever they stand.
class RemoveRowsCommand : public ProgramEditCommand {
public:
    // `rows` in ascending order, each inside the table.
    RemoveRowsCommand(ProgramEditTarget *table, const QVector<int> &rows);
    void redo() override;
    void undo() override;

private:
    QVector<int> rows;
    QVector<RowContent> contents;
};

// UpLine and DownLine.
class MoveRowCommand : public ProgramEditCommand {
public:
    MoveRowCommand(ProgramEditTarget *table, int from, int to);
    void redo() override;
    void undo() override;

private:
    int from;
    int to;
};

// Texts edited or cleared, and commands picked with the chooser.
class SetCellsCommand : public ProgramEditCommand {
public:
    struct Change {
        int row;
        int column;
        CellState before;
        CellState after;
    };

    enum class Source {
        Edit,           // a text edited or cleared
        ChooserOpening, // the reset a chooser makes as it opens
        ChooserPick,    // a command picked with the chooser
    };

    // A pick that follows the opening reset of the same Func cell directly
    // joins it: one step from before the chooser opened to the pick.
    SetCellsCommand(ProgramEditTarget *table, QVector<Change> changes, Source source = Source::Edit);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    QVector<Change> changes;
    Source source;
};

#endif
