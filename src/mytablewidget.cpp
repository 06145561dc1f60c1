/*
 * Edits a program as a table: one command per row, its name in column 0 and its texts in the
 * columns after it. User edits become commands on an undo stack, and pushing one carries it out.
 * The raw row methods write cells with `applying` raised, so that the itemChanged handler does not
 * take them for changes made past the stack. A list of the living tables lets ownerOf() find the
 * program that a file belongs to. Keys are claimed in event() and acted on in keyPressEvent(),
 * with editKey() deciding for both.
 */
#include "mytablewidget.h"

#include "commandcatalogue.h"
#include "mytablewidgetitem.h"
#include "programcelldelegate.h"
#include "programclipboard.h"
#include "programcompiler.h"
#include "programeditcommands.h"
#include "programfile.h"
#include "programrowheader.h"
#include "trace.h"

#include <QEvent>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>

namespace {

// None means that the key is no editing key and goes on to the other handling.
enum class EditKey { None, Undo, Redo, Copy, Cut, Paste, Clear };

// Both event() and keyPressEvent() ask here, so a key claimed from the window's shortcuts is the
// same key that is acted on afterwards.
EditKey editKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo))
        return EditKey::Undo;
    // The keypad flag is masked out so that Delete on the number pad compares equal to Key_Delete.
    // Ctrl+Shift+Z and Ctrl+Y both redo, whatever the platform's own binding for Redo is.
    const int combination = event->key() | int(event->modifiers() & ~Qt::KeypadModifier);
    if (combination == int(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) || combination == int(Qt::CTRL | Qt::Key_Y)
        || event->matches(QKeySequence::Redo))
        return EditKey::Redo;
    if (event->matches(QKeySequence::Copy))
        return EditKey::Copy;
    if (event->matches(QKeySequence::Cut))
        return EditKey::Cut;
    if (event->matches(QKeySequence::Paste))
        return EditKey::Paste;
    // Matches Delete without modifiers: Shift+Delete carries the Shift bit and differs. Where the
    // platform uses that for Cut, it has already been matched above.
    if (combination == Qt::Key_Delete)
        return EditKey::Clear;
    return EditKey::None;
}

const QColor editFaultColour(255, 0, 0, 255);

// A key that types a character into a cell: printable text, with no
// modifier but Shift (the number pad's keys included).
bool typesCharacter(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // The empty check must come before at(0). Return and Escape do carry text, but a control
    // character, which isPrint() turns down.
    return others == Qt::NoModifier && !event->text().isEmpty() && event->text().at(0).isPrint();
}

// The program tables of the whole workbench, whatever view holds them.
QList<MyTableWidget *> &allPrograms()
{
    // Built on first use, so it exists before the first table registers. The pointers are not
    // owned: the constructor adds a table and the destructor takes it out.
    static QList<MyTableWidget *> programs;
    return programs;
}

} // namespace

MyTableWidget::MyTableWidget(const QString &programName, QWidget *parent)
    : QTableWidget(parent)
    , edits(new QUndoStack(this))
{
    setVerticalHeader(new ProgramRowHeader(this));
    setColumnCount(ColumnCount);
    setColumnWidth(0, 180);
    for (int column = 0; column < ColumnCount; ++column) {
        // The header items must exist before applyHeaderTitles() runs, as it uses
        // horizontalHeaderItem() without a null check. The table owns them.
        auto *header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(column, header);
    }
    applyHeaderTitles();
    // F2 is not among these triggers; keyPressEvent() handles it. Typing on a Func cell is turned
    // down in edit().
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setStretchLastSection(true);
    setObjectName(programName);
    // An edited text becomes one undo step.
    setItemDelegate(new ProgramCellDelegate(this, [this](const QModelIndex &index, const QString &text) {
        setCellText(index.row(), index.column(), text);
    }));

    // Edits go through the undo stack; a text or command code set on a cell
    // directly is a change the stack cannot undo, so it counts until the
    // next save.
    connect(this, &QTableWidget::itemChanged, this, [this] {
        // Writes made by the table's own methods are either steps that the stack tracks or a fresh
        // load. Counting them here would leave the program modified even after an undo back to the
        // saved state.
        if (applying)
            return;
        setModified(true);
        emit rowsChanged();
    });
    // The index moves on push, undo and redo, so listeners hear of a step once rather than once
    // per cell.
    connect(edits, &QUndoStack::indexChanged, this, &MyTableWidget::rowsChanged);
    allPrograms().append(this);
}

MyTableWidget::~MyTableWidget()
{
    // The stack empties itself as it goes: no change of rows to report then.
    disconnect(edits, nullptr, this, nullptr);
    // From here on ownerOf() can no longer return this table.
    allPrograms().removeAll(this);
}

QString MyTableWidget::programFile() const
{
    return programDirectory.isEmpty() ? QString() : ProgramFile::path(programDirectory, programName());
}

// The caller passes the rows that were compiled, so edits made since they were read show up as
// stale. The signal goes out although no row changed, because the answer of scriptIsStale() may
// have.
void MyTableWidget::setScriptFile(const QString &path, const ProgramRows &compiledFrom)
{
    compiledScript = path;
    compiledRows = compiledFrom;
    emit rowsChanged();
}

bool MyTableWidget::scriptIsStale() const
{
    // Contents are compared, not a flag: changing a text from 5 to 6 makes the script stale, and
    // putting 5 back makes it current again. Without a script nothing is stale.
    return !compiledScript.isEmpty() && rows() != compiledRows;
}

// Finds the open program that `path` belongs to, as its program file or its script. `except` lets
// a program ask about the others; the table created first wins, and nullptr means that nobody
// claims the path.
MyTableWidget *MyTableWidget::ownerOf(const QString &path, const MyTableWidget *except)
{
    for (MyTableWidget *program : allPrograms()) {
        if (program == except)
            continue;
        const QString script = program->programDirectory.isEmpty()
            ? QString()
            : ProgramCompiler::scriptPath(program->programDirectory, program->programName());
        // The script last compiled is checked besides the derived path, because the two can
        // differ.
        for (const QString &own : {program->programFile(), script, program->compiledScript})
            if (ProgramFile::samePath(own, path))
                return program;
    }
    return nullptr;
}

void MyTableWidget::applyHeaderTitles()
{
    // The macro only marks the titles for translation. The lookup happens in tr() on each call,
    // which is why calling this method again after a language change is enough.
    static const char *const titles[ColumnCount] = {
        QT_TRANSLATE_NOOP("QObject", "Func"),  QT_TRANSLATE_NOOP("QObject", "Para1"),
        QT_TRANSLATE_NOOP("QObject", "Para2"), QT_TRANSLATE_NOOP("QObject", "Para3"),
        QT_TRANSLATE_NOOP("QObject", "Para4"), QT_TRANSLATE_NOOP("QObject", "Remarks")};
    for (int column = 0; column < ColumnCount; ++column)
        horizontalHeaderItem(column)->setText(QObject::tr(titles[column]));
}

void MyTableWidget::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // The column titles follow the language; the cells keep the command
    // names of the language they were made in.
    if (event->type() == QEvent::LanguageChange)
        applyHeaderTitles();
}

// Undoing back to the saved step makes the stack clean again, but a change made past the stack has
// no step to undo and keeps the program modified until the flag is reset.
bool MyTableWidget::isModified() const { return changedOutsideSteps || !edits->isClean(); }

void MyTableWidget::setModified(bool changed)
{
    if (applying)
        return;
    if (changed) {
        changedOutsideSteps = true;
    } else {
        changedOutsideSteps = false;
        // Marks the present position as the saved one; undoing beyond it counts as modified again.
        edits->setClean();
    }
}

MyTableWidgetItem *MyTableWidget::newCell(int column)
{
    auto *cell = new MyTableWidgetItem;
    cell->setColumnIndex(qint16(column));
    if (column == 0) {
        connect(cell, &MyTableWidgetItem::commandPicked, this,
                [this, cell](quint16 code, const QString &name, bool opening) {
                    // The cell is captured, not its row number, since rows inserted, removed or
                    // moved above it would make a stored number wrong.
                    pickCommandOf(cell, code, name, opening);
                });
    }
    return cell;
}

// Leaves out the command names shown, so comparing rows depends on codes and texts and not on the
// language a cell was made in.
ProgramRows MyTableWidget::rows() const
{
    ProgramRows result(rowCount());
    for (int r = 0; r < result.size(); ++r)
        result[r] = rowContent(r).row;
    return result;
}

MyTableWidget::RowContent MyTableWidget::rowContent(int r) const
{
    RowContent content;
    if (const QTableWidgetItem *cell = item(r, 0)) {
        content.command = cell->text();
        // An item of another class has no command code, so the row keeps its default one.
        if (auto *func = dynamic_cast<const MyTableWidgetItem *>(cell))
            content.row.code = func->commandCode();
    }
    // Text k sits in column k + 1, as column 0 holds the command: texts[0] is Para1. A missing
    // cell leaves its text empty.
    for (int k = 0; k < int(content.row.texts.size()); ++k)
        if (const QTableWidgetItem *cell = item(r, k + 1))
            content.row.texts[std::size_t(k)] = cell->text();
    return content;
}

// Loads a whole program. It cannot be undone, and the table counts as unmodified afterwards.
void MyTableWidget::setRows(const ProgramRows &rows)
{
    // A counter rather than a flag, so that a nested write does not end the outer one's
    // protection.
    ++applying;
    const bool sorting = isSortingEnabled();
    // With sorting on, setItem() could move a row while it is still being filled, and later cells
    // would land in another row.
    setSortingEnabled(false);
    setRowCount(0);
    setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const ProgramRow &row = rows.at(r);
        MyTableWidgetItem *func = newCell(0);
        func->setCommandCode(row.code);
        func->setTextFromCode(row.code);
        setItem(r, 0, func);
        for (int k = 0; k < int(row.texts.size()); ++k) {
            MyTableWidgetItem *cell = newCell(k + 1);
            cell->setText(row.texts[std::size_t(k)]);
            setItem(r, k + 1, cell);
        }
    }
    setSortingEnabled(sorting);
    --applying;
    // The old steps refer to rows that are gone, so undoing them would change the wrong cells.
    edits->clear();
    changedOutsideSteps = false;
}

// ---------------------------------------------------------------- raw rows

void MyTableWidget::placeRows(int at, const QVector<RowContent> &contents)
{
    ++applying;
    // Opens the block in one go; contents.at(i) then fills row at + i. Three contents placed at 2
    // fill rows 2 to 4, and the former row 2 becomes row 5.
    model()->insertRows(at, contents.size());
    for (int i = 0; i < contents.size(); ++i) {
        const RowContent &content = contents.at(i);
        MyTableWidgetItem *func = newCell(0);
        func->setCommandCode(content.row.code);
        // The name is put back as captured, not looked up from the code, so a row returns with the
        // name it had, even after a language change.
        func->setText(content.command);
        setItem(at + i, 0, func);
        for (int k = 0; k < int(content.row.texts.size()); ++k) {
            MyTableWidgetItem *cell = newCell(k + 1);
            cell->setText(content.row.texts[std::size_t(k)]);
            setItem(at + i, k + 1, cell);
        }
    }
    --applying;
}

void MyTableWidget::dropRows(int at, int count)
{
    ++applying;
    // The items are deleted with their rows; whatever must come back has to be read with
    // rowContent() beforehand.
    model()->removeRows(at, count);
    --applying;
}

// `to` is the row's number after the move, because the row is removed before it is inserted. With
// rows A B C D, moving 0 to 2 leaves B C D and then gives B C A D.
void MyTableWidget::shiftRow(int from, int to)
{
    ++applying;
    // Read before the removal, which can change the current cell.
    const int column = currentColumn();
    QList<QTableWidgetItem *> moving;
    // takeItem() hands over ownership, so removeRow() does not delete the items, and the same
    // objects return with their signal connections intact.
    for (int c = 0; c < ColumnCount; ++c)
        moving << takeItem(from, c);
    removeRow(from);
    insertRow(to);
    for (int c = 0; c < ColumnCount; ++c)
        setItem(to, c, moving.at(c));
    setCurrentCell(to, column < 0 ? 0 : column);
    --applying;
}

MyTableWidget::CellState MyTableWidget::cellState(int row, int column) const
{
    CellState state;
    if (const QTableWidgetItem *cell = item(row, column)) {
        state.text = cell->text();
        if (auto *programCell = dynamic_cast<const MyTableWidgetItem *>(cell))
            state.code = programCell->commandCode();
    }
    return state;
}

void MyTableWidget::putCell(int row, int column, const CellState &state)
{
    ++applying;
    if (auto *cell = dynamic_cast<MyTableWidgetItem *>(item(row, column))) {
        cell->setCommandCode(state.code);
        cell->setText(state.text);
    }
    --applying;
}

void MyTableWidget::showRow(int row)
{
    // Without rows the upper bound below would be -1. Otherwise the row is clamped: of 5 rows, 7
    // shows row 4 and -1 shows row 0.
    if (rowCount() == 0)
        return;
    row = qBound(0, row, rowCount() - 1);
    setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn());
}

void MyTableWidget::pushEdit(QUndoCommand *command)
{
    // push() runs the command's redo(), which is what makes the edit, and takes ownership. It may
    // also merge or delete the command, so callers must not use the pointer afterwards.
    edits->push(command);
}

// ---------------------------------------------------------------- edits

void MyTableWidget::insertEmptyRow(int row)
{
    // A row equal to rowCount() is allowed and appends.
    if (row < 0 || row > rowCount())
        return;
    pushEdit(new InsertRowsCommand(this, row, {RowContent()}));
}

void MyTableWidget::removeProgramRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    pushEdit(new RemoveRowsCommand(this, {row}));
}

bool MyTableWidget::moveProgramRow(int from, int to)
{
    // Both numbers must name existing rows, since `to` is the final position; the last valid one
    // is rowCount() - 1.
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return false;
    pushEdit(new MoveRowCommand(this, from, to));
    return true;
}

void MyTableWidget::setCellText(int row, int column, const QString &text)
{
    if (!item(row, column))
        return;
    const CellState before = cellState(row, column);
    // Closing an editor without a change must not leave an empty undo step.
    if (before.text == text)
        return;
    CellState after = before;
    after.text = text;
    pushEdit(new SetCellsCommand(this, {{row, column, before, after}}));
}

void MyTableWidget::pickCommand(int row, int column, const CellState &command, bool opening)
{
    if (!item(row, column))
        return;
    const CellState before = cellState(row, column);
    using Source = SetCellsCommand::Source;
    auto *step = new SetCellsCommand(this, {{row, column, before, command}},
                                     opening ? Source::ChooserOpening : Source::ChooserPick);
    // A pick of what the cell holds makes no step of its own; it still
    // closes the chooser's opening step, which it joins.
    step->setObsolete(before == command);
    pushEdit(step);
}

void MyTableWidget::pickCommandOf(MyTableWidgetItem *cell, quint16 code, const QString &name, bool opening)
{
    // row() gives -1 for a cell that is not in the table, and its pick is then dropped.
    const int at = row(cell);
    if (at >= 0)
        pickCommand(at, column(cell), {name, code}, opening);
}

// Rows touched by the selection, ascending and without repeats; with no selection, the current
// row. Callers can still get an empty list.
QVector<int> MyTableWidget::selectedRowNumbers() const
{
    QVector<int> rows;
    for (const QModelIndex &index : selectedIndexes())
        rows.append(index.row());
    if (rows.isEmpty() && currentRow() >= 0)
        rows.append(currentRow());
    // unique() drops only equal neighbours, so sorting comes first: 3, 3, 1 becomes 1, 3, 3 and
    // then 1, 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString MyTableWidget::copyText() const
{
    ProgramRows selected;
    // Whole rows are copied, even when only some of their cells are selected.
    for (int row : selectedRowNumbers())
        selected.append(rowContent(row).row);
    return ProgramClipboard::write(selected);
}

void MyTableWidget::copyRows()
{
    // Copying with nothing chosen leaves the clipboard as it was.
    if (!selectedRowNumbers().isEmpty())
        QGuiApplication::clipboard()->setText(copyText());
}

void MyTableWidget::cutRows()
{
    const QVector<int> rows = selectedRowNumbers();
    if (rows.isEmpty())
        return;
    // Must come before the push: once the rows are removed, copyText() would read others.
    QGuiApplication::clipboard()->setText(copyText());
    pushEdit(new RemoveRowsCommand(this, rows));
}

// False only when the text is refused for a separator, and then no row has been inserted. Text
// without rows counts as done.
bool MyTableWidget::pasteText(const QString &text)
{
    const ProgramClipboard::ReadResult pasted = ProgramClipboard::read(text);
    if (pasted.holdsSeparator) {
        emit editMessage(QObject::tr("Paste Refused: The Copied Rows Hold \";\", Which A Program Cell Cannot Hold"),
                         editFaultColour);
        return false;
    }
    if (pasted.rows.isEmpty())
        return true;
    QVector<RowContent> contents;
    contents.reserve(pasted.rows.size());
    // The Func cell shows the name as a cell made now shows it.
    for (const ProgramRow &row : pasted.rows)
        contents.append({row, CommandCatalogue::displayNameOfCode(row.code)});
    // Pasted rows go below the current row, or to the end when there is none. Position and column
    // are read before the push, as inserting can move the current cell.
    const int at = currentRow() < 0 ? rowCount() : currentRow() + 1;
    const int column = currentColumn() < 0 ? 0 : currentColumn();
    pushEdit(new InsertRowsCommand(this, at, contents));
    setCurrentCell(at, column);
    // setCurrentCell() selects a single cell; that is cleared so that just the pasted block ends
    // up selected. Two rows pasted at 3 select rows 3 and 4.
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(at, 0, at + contents.size() - 1, ColumnCount - 1), true);
    return true;
}

void MyTableWidget::pasteRows() { pasteText(QGuiApplication::clipboard()->text()); }

// Empties the selected text cells in one undo step. Func cells are skipped, so a row keeps its
// command, and cells already empty add nothing to the step.
void MyTableWidget::clearSelectedTexts()
{
    QVector<SetCellsCommand::Change> changes;
    QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid())
        selected.append(currentIndex());
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex &index : qAsConst(selected)) {
        if (index.column() == 0)
            continue;
        const CellState before = cellState(index.row(), index.column());
        if (!before.text.isEmpty())
            changes.append({index.row(), index.column(), before, CellState{QString(), before.code}});
    }
    if (!changes.isEmpty())
        pushEdit(new SetCellsCommand(this, changes));
}

void MyTableWidget::openChooser()
{
    // Without a current row this asks for row -1 and gets null.
    QTableWidgetItem *func = item(currentRow(), 0);
    if (!func)
        return;
    setCurrentItem(func);
    // Scrolling comes before visualItemRect(), whose result depends on the scroll position.
    scrollToItem(func);
    emit itemInfo(func, viewport()->mapToGlobal(visualItemRect(func).topLeft()));
    if (auto *cell = dynamic_cast<MyTableWidgetItem *>(func))
        cell->openChooserList();
}

// Writes the text being typed into the table while leaving the editor open, so that code reading
// the rows next does not miss it.
void MyTableWidget::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        commitData(editor);
}

// ---------------------------------------------------------------- keys

bool MyTableWidget::event(QEvent *event)
{
    // The table's own keys, and characters typed into it, come before the
    // window's shortcuts while the table has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (editKey(key) != EditKey::None || typesCharacter(key)) {
            // Accepting the override makes Qt deliver the key as a normal key press instead of
            // firing a window shortcut bound to it, such as one on Delete or on a single letter.
            event->accept();
            return true;
        }
    }
    return QTableWidget::event(event);
}

void MyTableWidget::keyPressEvent(QKeyEvent *event)
{
    switch (editKey(event)) {
    case EditKey::Undo:
        edits->undo();
        return;
    case EditKey::Redo:
        edits->redo();
        return;
    case EditKey::Copy:
        copyRows();
        return;
    case EditKey::Cut:
        cutRows();
        return;
    case EditKey::Paste:
        pasteRows();
        return;
    case EditKey::Clear:
        clearSelectedTexts();
        return;
    case EditKey::None:
        break;
    }
    // Enter on the number pad carries the keypad flag, which must not count as a modifier here.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // On a Func cell, F2 and Enter open the chooser; elsewhere F2 opens the editor and Enter goes
    // on to the base class.
    if (plain && state() != EditingState && currentIndex().isValid() && (event->key() == Qt::Key_F2 || enter)) {
        if (currentColumn() == 0) {
            openChooser();
            return;
        }
        if (event->key() == Qt::Key_F2) {
            edit(currentIndex());
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

bool MyTableWidget::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A command is picked from the chooser, so typing on a Func cell opens no text editor. Other
    // triggers pass through.
    if (trigger == AnyKeyPressed && index.column() == 0)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void MyTableWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class goes first, as it handles the click and may open an editor.
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    TRACE() << "mouseDoubleClickEvent";
    QTableWidgetItem *cell = currentItem();
    if (!cell)
        return;
    // Sent in screen coordinates, as openChooser() does, so receivers can treat both alike.
    emit itemInfo(cell, event->screenPos().toPoint());
}
