// Editing programs: undo and redo of every kind of row change, the changed
// state against the last save, copying rows between programs as clipboard
// text, and picking commands and clearing cells with the keyboard alone.
#include "commandcatalogue.h"
#include "mytablewidget.h"
#include "mytablewidgetitem.h"
#include "programclipboard.h"
#include "scopedhook.h"
#include "tqd2810view.h"

#include <QtTest>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(ProgramRows)

namespace {

using Content = QVector<MyTableWidget::RowContent>;

// The name a cell shows for a command code.
QString nameOf(quint16 code) { return CommandCatalogue::displayNameOfCode(code); }

// The whole table: every row's code, its Func text and its five texts.
Content contentOf(const MyTableWidget *table)
{
    Content content;
    for (int r = 0; r < table->rowCount(); ++r)
        content.append(table->rowContent(r));
    return content;
}

QString describe(const Content &content)
{
    QStringList rows;
    for (const MyTableWidget::RowContent &row : content) {
        QStringList fields{QString::number(row.row.code), row.command};
        for (const QString &text : row.row.texts)
            fields << text;
        rows << fields.join('|');
    }
    return rows.join(" / ");
}

ProgramRow programRow(uint16_t code, const QStringList &texts)
{
    ProgramRow row;
    row.code = code;
    for (int k = 0; k < texts.size(); ++k)
        row.texts[std::size_t(k)] = texts.at(k);
    return row;
}

// Four rows to start from: Sleep, Jump, a row without command, Exit.
ProgramRows startRows()
{
    return {programRow(0x0301, {"500", "", "", "", "wait"}), programRow(0x0303, {"0", "", "", "", "again"}),
            programRow(0, {"", "", "", "", "note"}), programRow(0x0307, {"", "", "", "", " end "})};
}

struct Message {
    QString text;
    QColor color;
};

// A view without controller, on its "Auto" page, inside a window that binds
// Escape as the main window does ("Stop All").
class EditView {
public:
    EditView()
    {
        auto *layout = new QVBoxLayout(&window);
        view = new TQD2810View;
        layout->addWidget(view);
        view->initView();
        view->setObjectName("TQD2810-0");
        QObject::connect(view, &TQD2810View::debugMessage, [this](const QString &text, const QColor &color) {
            messages.append({text, color});
        });
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        QObject::connect(escape, &QShortcut::activated, [this] { ++escapes; });
        tabs = view->findChild<QTabWidget *>("programTab");
        view->findChild<QTabWidget *>("tw")->setCurrentIndex(4);
        window.resize(1100, 700);
        window.show();
        window.activateWindow();
    }

    MyTableWidget *newProgram(const QString &name, const ProgramRows &rows)
    {
        view->createNewFile(name);
        tabs->setCurrentIndex(tabs->count() - 1);
        MyTableWidget *t = view->currentProgram();
        t->setRows(rows);
        return t;
    }
    MyTableWidgetItem *cell(MyTableWidget *t, int row, int column) const
    {
        return dynamic_cast<MyTableWidgetItem *>(t->item(row, column));
    }
    QPushButton *button(const char *name) const { return view->findChild<QPushButton *>(name); }

    QWidget window;
    TQD2810View *view = nullptr;
    QTabWidget *tabs = nullptr;
    QList<Message> messages;
    int escapes = 0;
};

QLineEdit *openEditor(QAbstractItemView *table)
{
    for (QLineEdit *editor : table->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void selectCells(MyTableWidget *t, const QString &cells)
{
    t->clearSelection();
    const QStringList list = cells.split(' ', Qt::SkipEmptyParts);
    for (const QString &rc : list) {
        const QStringList parts = rc.split(',');
        t->setCurrentCell(parts.at(0).toInt(), parts.at(1).toInt(), QItemSelectionModel::Select);
    }
}

// One edit of a sequence, as the operator makes it. Every one is one step.
//   new R        NewLine with row R current (R -1: none)
//   del R        DelLine with row R current
//   up R, down R UpLine, DownLine with row R current
//   pick R I     the chooser over row R's Func cell, entry I picked
//   type R C T   the inline editor of cell (R, C): its text replaced by T, Enter
//   cut CELLS    Ctrl+X with cells "r,c r,c ..." selected
//   paste R T    Ctrl+V with row R current and T on the clipboard ("|"
//                stands for a tab, "/" for a line end)
//   clear CELLS  Delete with those cells selected
void applyEdit(EditView &v, MyTableWidget *t, const QString &edit)
{
    const QStringList w = edit.split(' ');
    const QString op = w.at(0);
    auto current = [&](int row) {
        if (row < 0)
            t->setCurrentIndex(QModelIndex());
        else
            t->setCurrentCell(row, 2);
    };
    if (op == "new" || op == "del" || op == "up" || op == "down") {
        current(w.at(1).toInt());
        const char *name = op == "new" ? "pbNewLine" : op == "del" ? "pbDelLine" : op == "up" ? "pbUpLine" : "pbDownLine";
        v.button(name)->click();
    } else if (op == "pick") {
        MyTableWidgetItem *func = v.cell(t, w.at(1).toInt(), 0);
        func->showCombbox(QRect(0, 0, 180, 30));
        func->chooser()->setCurrentIndex(w.at(2).toInt());
    } else if (op == "type") {
        QTableWidgetItem *cell = t->item(w.at(1).toInt(), w.at(2).toInt());
        t->setCurrentItem(cell);
        t->editItem(cell);
        QLineEdit *editor = openEditor(t);
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(w.mid(3).join(' ')); // as typed; key clicks know no "ü"

        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!openEditor(t)); // the editor commits once back in the event loop
    } else if (op == "cut" || op == "clear") {
        selectCells(t, w.mid(1).join(' '));
        QTest::keyClick(t, op == "cut" ? Qt::Key_X : Qt::Key_Delete, op == "cut" ? Qt::ControlModifier : Qt::NoModifier);
    } else if (op == "paste") {
        current(w.at(1).toInt());
        QGuiApplication::clipboard()->setText(w.mid(2).join(' ').replace('|', '\t').replace('/', '\n'));
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    } else {
        QFAIL(qPrintable("unknown edit " + edit));
    }
}

const QColor Red(255, 0, 0, 255);

} // namespace

class TestProgramEdit : public QObject {
    Q_OBJECT
private slots:
    void undoRedoSequences_data();
    void undoRedoSequences();
    void changedFollowsSavedState();
    void chooserOpenedAndLeftIsNoStep();
    void copyPasteBetweenPrograms();
    void clipboardText_data();
    void clipboardText();
    void clipboardReading_data();
    void clipboardReading();
    void pasteWithSeparatorIsRefused();
    void keyboardPicksCommand();
    void keyboardEditsAndClears();
    void lineButtonKeys();
};

// ---------------------------------------------------------------- undo, redo

void TestProgramEdit::undoRedoSequences_data()
{
    QTest::addColumn<QStringList>("edits");

    QTest::newRow("rows added, removed, moved")
        << QStringList{"new -1", "new 0", "new 3", "del 1", "up 3", "down 0", "del 0"};
    QTest::newRow("commands picked, also over a picked one")
        << QStringList{"pick 2 5", "pick 2 18", "pick 0 22", "pick 0 0"};
    QTest::newRow("texts typed, Func text included")
        << QStringList{"type 0 1 750", "type 1 5 ünd zurück", "type 2 0 my label", "type 3 5   ", "type 0 1 9"};
    QTest::newRow("cut, paste, clear")
        << QStringList{"cut 1,1 3,2", "paste 0 Jump|7||||/|a|b||| x ", "paste -1 Sleep|1",
                       "clear 0,0 0,1 0,5 2,2 2,3", "cut 0,4 1,4 2,4 3,4 4,4"};
    QTest::newRow("everything mixed")
        << QStringList{"pick 1 16", "new 1", "type 2 1 12.5", "up 2", "paste 1 Exit", "down 0", "clear 1,5",
                       "del 3", "pick 0 3", "cut 0,0"};
}

void TestProgramEdit::undoRedoSequences()
{
    QFETCH(QStringList, edits);

    EditView v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    MyTableWidget *t = v.newProgram("prog", startRows());
    QUndoStack *stack = t->undoStack();
    QVERIFY(!t->isModified());
    QCOMPARE(stack->count(), 0);

    QVector<Content> states{contentOf(t)};
    for (const QString &edit : edits) {
        applyEdit(v, t, edit);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(contentOf(t) != states.last(), qPrintable("no change: " + edit));
        QCOMPARE(stack->index(), states.size()); // one step each
        states.append(contentOf(t));
        QVERIFY(t->isModified());
    }

    // Back to the start with Ctrl+Z, forward again with both redo keys.
    for (int step = states.size() - 2; step >= 0; --step) {
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(describe(contentOf(t)), describe(states.at(step)));
        QCOMPARE(t->isModified(), step != 0);
    }
    QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier); // nothing left to undo
    QCOMPARE(describe(contentOf(t)), describe(states.at(0)));
    QCOMPARE(t->rows(), startRows());
    for (int step = 1; step < states.size(); ++step) {
        if (step % 2)
            QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(t, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(describe(contentOf(t)), describe(states.at(step)));
    }
    QVERIFY(t->isModified());
    // Every cell is still a program cell of its column.
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < MyTableWidget::ColumnCount; ++c)
            QCOMPARE(int(v.cell(t, r, c)->columnIndex()), c);
}

void TestProgramEdit::changedFollowsSavedState()
{
    QTemporaryDir dir;
    EditView v;
    QStringList asked;
    const ScopedHook<decltype(TQD2810View::askSaveOnClose)> close(TQD2810View::askSaveOnClose,
                                                                  [&asked](QWidget *, const QString &name) {
                                                                      asked << name;
                                                                      return QMessageBox::Cancel;
                                                                  });
    const ScopedHook<decltype(TQD2810View::chooseSaveDirectory)> save(
        TQD2810View::chooseSaveDirectory, [&dir](QWidget *, const QString &, const QString &) { return dir.path(); });

    MyTableWidget *t = v.newProgram("prog", startRows());
    t->setCurrentCell(0, 1);
    v.button("pbNewLine")->click();
    QVERIFY(t->isModified());
    v.button("pbSaveFile")->click();
    QVERIFY(!t->isModified());

    t->setCurrentCell(1, 1);
    v.button("pbDelLine")->click();
    QVERIFY(t->isModified());
    t->undoStack()->undo(); // back to the saved rows
    QVERIFY(!t->isModified());
    emit v.tabs->tabCloseRequested(0);
    QVERIFY(asked.isEmpty());
    QCOMPARE(v.tabs->count(), 0);

    // Undoing past the save differs from the file again; redoing comes back.
    // (The new program replaces the closed one's file.)
    TQD2810View::askReplaceFile = [](QWidget *, const QString &) { return true; };
    t = v.newProgram("prog", startRows());
    t->insertEmptyRow(0);
    v.button("pbSaveFile")->click();
    t->undoStack()->undo();
    QVERIFY(t->isModified());
    t->undoStack()->redo();
    QVERIFY(!t->isModified());
    // A new edit after undoing past the save can never come back to it.
    t->undoStack()->undo();
    t->insertEmptyRow(1);
    t->undoStack()->undo();
    QVERIFY(t->isModified());
    emit v.tabs->tabCloseRequested(0);
    QCOMPARE(asked, QStringList{"prog"});
    QCOMPARE(v.tabs->count(), 1);

    // An opened program starts with nothing to undo, unchanged.
    QVERIFY(v.view->openProgram(dir.filePath("prog.tqd")));
    MyTableWidget *opened = v.tabs->widget(v.tabs->count() - 1)->findChild<MyTableWidget *>();
    QVERIFY(opened && opened != t);
    QVERIFY(!opened->isModified());
    QVERIFY(!opened->undoStack()->canUndo());
    const Content before = contentOf(opened);
    QTest::keyClick(opened, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(describe(contentOf(opened)), describe(before));

    // A text set on a cell around the steps counts until the next save.
    opened->item(0, 1)->setText("changed directly");
    QVERIFY(opened->isModified());
    opened->insertEmptyRow(0);
    opened->undoStack()->undo();
    QVERIFY(opened->isModified());
    opened->setModified(false);
    QVERIFY(!opened->isModified());
}

void TestProgramEdit::chooserOpenedAndLeftIsNoStep()
{
    EditView v;
    MyTableWidget *t = v.newProgram("prog", startRows());
    MyTableWidgetItem *func = v.cell(t, 1, 0);
    const QRect rect(0, 0, 180, 30);

    // Picked with the chooser: opened again it resets the cell to "---";
    // the pick that follows is one step with the reset.
    func->showCombbox(rect);
    func->chooser()->setCurrentIndex(16);
    QCOMPARE(t->undoStack()->count(), 1);
    func->showCombbox(rect);
    QCOMPARE(func->text(), QString("---"));
    func->chooser()->setCurrentIndex(19);
    QCOMPARE(func->text(), nameOf(0x0304));
    QCOMPARE(t->undoStack()->count(), 2);
    t->undoStack()->undo();
    QCOMPARE(func->text(), nameOf(0x0301));
    QCOMPARE(func->commandCode(), quint16(0x0301));
    t->undoStack()->redo();

    // Opened (reset to "---") and closed with Escape: as before, no step.
    func->showCombbox(rect);
    QCOMPARE(func->commandCode(), quint16(0));
    QTest::keyClick(func->chooser(), Qt::Key_Escape);
    QVERIFY(!func->chooser()->isVisible());
    QCOMPARE(func->text(), nameOf(0x0304));
    QCOMPARE(func->commandCode(), quint16(0x0304));
    QCOMPARE(t->undoStack()->count(), 2);
    QCOMPARE(t->undoStack()->index(), 2);
    QCOMPARE(v.escapes, 0);
}

// ---------------------------------------------------------------- clipboard

void TestProgramEdit::copyPasteBetweenPrograms()
{
    EditView v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    MyTableWidget *a = v.newProgram("a", startRows());
    MyTableWidget *b = v.newProgram("b", {programRow(0x0401, {"1", "1", "", "", "on"}), programRow(0x0302, {})});

    // Rows 1 and 3 of "a" through selected cells of any column.
    selectCells(a, "3,4 1,0 1,5");
    QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Jump\t0\t\t\t\tagain\nExit\t\t\t\t\t end \n"));
    QCOMPARE(a->undoStack()->count(), 0); // copying is no edit

    b->setCurrentCell(0, 3);
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    const ProgramRows expected{b->rows().at(0), startRows().at(1), startRows().at(3), b->rows().at(3)};
    QCOMPARE(b->rows(), expected);
    QCOMPARE(b->item(1, 0)->text(), nameOf(0x0303));
    QCOMPARE(b->item(2, 0)->text(), nameOf(0x0307));
    // The pasted rows are selected, the first of them current.
    QCOMPARE(b->currentRow(), 1);
    QCOMPARE(b->selectedRowNumbers(), (QVector<int>{1, 2}));
    QCOMPARE(b->undoStack()->count(), 1);

    // Without a current row the rows go to the end.
    b->setCurrentIndex(QModelIndex());
    b->pasteRows();
    QCOMPARE(b->rowCount(), 6);
    QCOMPARE(b->rows().mid(4), (ProgramRows{startRows().at(1), startRows().at(3)}));
    b->undoStack()->undo();
    b->undoStack()->undo();
    QCOMPARE(b->rowCount(), 2);

    // Cut takes the rows out of "a" in one step.
    selectCells(a, "0,1 2,2");
    QTest::keyClick(a, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(a->rows(), (ProgramRows{startRows().at(1), startRows().at(3)}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Sleep\t500\t\t\t\twait\n---\t\t\t\t\tnote\n"));
    a->undoStack()->undo();
    QCOMPARE(a->rows(), startRows());
}

void TestProgramEdit::clipboardText_data()
{
    QTest::addColumn<ProgramRows>("rows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ProgramRows>("readBack");

    const ProgramRow odd = programRow(0x0201, {"", " 1", "2 ", "  ", QString::fromUtf8("Ausgang ü 出口 µm")});
    QTest::newRow("odd texts come back as they were")
        << ProgramRows{odd} << QString::fromUtf8("Start Single Rel\t\t 1\t2 \t  \tAusgang ü 出口 µm\n")
        << ProgramRows{odd};
    QTest::newRow("empty fields, rows without command")
        << ProgramRows{ProgramRow{}, programRow(0x0302, {}), ProgramRow{}}
        << QString("---\t\t\t\t\t\nWait\t\t\t\t\t\n---\t\t\t\t\t\n")
        << ProgramRows{ProgramRow{}, programRow(0x0302, {}), ProgramRow{}};
    QTest::newRow("tabs and line breaks in a text become spaces")
        << ProgramRows{programRow(0x0301, {"1\t2", "", "", "", "a\r\nb"})}
        << QString("Sleep\t1 2\t\t\t\ta  b\n") << ProgramRows{programRow(0x0301, {"1 2", "", "", "", "a  b"})};
    QTest::newRow("a code outside the catalogue has no name")
        << ProgramRows{programRow(999, {"5"})} << QString("\t5\t\t\t\t\n") << ProgramRows{programRow(0, {"5"})};
    QTest::newRow("no rows") << ProgramRows{} << QString() << ProgramRows{};
}

void TestProgramEdit::clipboardText()
{
    QFETCH(ProgramRows, rows);
    QFETCH(QString, text);
    QFETCH(ProgramRows, readBack);

    QCOMPARE(ProgramClipboard::write(rows), text);
    const ProgramClipboard::ReadResult read = ProgramClipboard::read(text);
    QCOMPARE(read.rows, readBack);
    QVERIFY(!read.holdsSeparator);
    QCOMPARE(ProgramClipboard::write(read.rows), ProgramClipboard::write(readBack));
}

void TestProgramEdit::clipboardReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ProgramRows>("rows");
    QTest::addColumn<bool>("holdsSeparator");

    QTest::newRow("spreadsheet lines end in CR LF, no final line end")
        << QString("Jump\t3\r\nExit") << ProgramRows{programRow(0x0303, {"3"}), programRow(0x0307, {})} << false;
    QTest::newRow("names: spaces and letter case aside")
        << QString(" local output op \t1\t0\nSLEEP\t9\n") << ProgramRows{programRow(0x0401, {"1", "0"}), programRow(0x0301, {"9"})}
        << false;
    QTest::newRow("not a command name: a row without command, texts kept")
        << QString("Jmup\t3\t\t\t\tback\n1\t2\n") << ProgramRows{programRow(0, {"3", "", "", "", "back"}), programRow(0, {"2"})}
        << false;
    QTest::newRow("fields beyond the sixth dropped")
        << QString("Cycle\t1\t2\t3\t4\tr\textra;\tmore\n") << ProgramRows{programRow(0x0304, {"1", "2", "3", "4", "r"})}
        << false;
    QTest::newRow("an empty line in between is an empty row")
        << QString("Wait\n\nWait\n") << ProgramRows{programRow(0x0302, {}), ProgramRow{}, programRow(0x0302, {})} << false;
    QTest::newRow("a lone line end is one empty row") << QString("\n") << ProgramRows{ProgramRow{}} << false;
    QTest::newRow("a ';' in a text") << QString("Sleep\t1;2\n") << ProgramRows{programRow(0x0301, {"1;2"})} << true;
    QTest::newRow("a ';' in an unknown name lands nowhere")
        << QString("a;b\t1\n") << ProgramRows{programRow(0, {"1"})} << false;
}

void TestProgramEdit::clipboardReading()
{
    QFETCH(QString, text);
    QFETCH(ProgramRows, rows);
    QFETCH(bool, holdsSeparator);

    const ProgramClipboard::ReadResult read = ProgramClipboard::read(text);
    QCOMPARE(read.rows, rows);
    QCOMPARE(read.holdsSeparator, holdsSeparator);
}

void TestProgramEdit::pasteWithSeparatorIsRefused()
{
    EditView v;
    MyTableWidget *t = v.newProgram("prog", startRows());
    t->setCurrentCell(1, 1);
    QGuiApplication::clipboard()->setText("Sleep\t100\nJump\t1\t\t\t\tback; again\n");
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t->rows(), startRows());
    QCOMPARE(t->undoStack()->count(), 0);
    QCOMPARE(v.messages.size(), 1);
    QCOMPARE(v.messages.at(0).text,
             QString("Paste Refused: The Copied Rows Hold \";\", Which A Program Cell Cannot Hold"));
    QCOMPARE(v.messages.at(0).color, Red);
}

// ---------------------------------------------------------------- keyboard

void TestProgramEdit::keyboardPicksCommand()
{
    EditView v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    MyTableWidget *t = v.newProgram("prog", startRows());
    t->setFocus();
    t->setCurrentCell(2, 0);
    const QRect cellRect = t->visualItemRect(t->item(2, 0));

    // F2 on a Func cell: the chooser over the cell, its list open.
    QTest::keyClick(t, Qt::Key_F2);
    QComboBox *chooser = v.cell(t, 2, 0)->chooser();
    QVERIFY(chooser && chooser->isVisible());
    QCOMPARE(chooser->geometry(), QRect(t->viewport()->mapToGlobal(cellRect.topLeft()), QSize(180, t->rowHeight(0))));
    QWidget *list = QApplication::activePopupWidget();
    QVERIFY(list);
    QVERIFY(!openEditor(t));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list->focusWidget(), Qt::Key_Down);
    QTest::keyClick(list->focusWidget(), Qt::Key_Return);
    QVERIFY(!chooser->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(t->item(2, 0)->text(), nameOf(0x0101));
    QCOMPARE(v.cell(t, 2, 0)->commandCode(), quint16(0x0101));
    QCOMPARE(t->undoStack()->count(), 1);

    // Enter opens it again (resetting the picked command); Escape closes it
    // and the cell is as before, without reaching the window's Escape.
    QTest::keyClick(t, Qt::Key_Return);
    QVERIFY(chooser->isVisible());
    QCOMPARE(v.cell(t, 2, 0)->commandCode(), quint16(0));
    list = QApplication::activePopupWidget();
    QVERIFY(list);
    QTest::keyClick(list->focusWidget(), Qt::Key_Down);
    QTest::keyClick(list->focusWidget(), Qt::Key_Escape);
    QVERIFY(!chooser->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(t->item(2, 0)->text(), nameOf(0x0101));
    QCOMPARE(v.cell(t, 2, 0)->commandCode(), quint16(0x0101));
    QCOMPARE(t->undoStack()->count(), 1);
    QCOMPARE(t->undoStack()->index(), 1);
    QCOMPARE(v.escapes, 0);

    // Enter on the entry already current picks it too: "---" on a command
    // that came from the file.
    t->setCurrentCell(0, 0);
    QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier);
    list = QApplication::activePopupWidget();
    QVERIFY(list);
    QTest::keyClick(list->focusWidget(), Qt::Key_Return);
    QCOMPARE(t->item(0, 0)->text(), QString("---"));
    QCOMPARE(v.cell(t, 0, 0)->commandCode(), quint16(0));
    QVERIFY(!v.cell(t, 0, 0)->chooser()->isVisible());
    QCOMPARE(t->undoStack()->count(), 2);

    // The table has the focus again; without a chooser Escape is the
    // window's.
    QTRY_VERIFY(t->hasFocus());
    QTest::keyClick(t, Qt::Key_Escape);
    QCOMPARE(v.escapes, 1);
}

void TestProgramEdit::keyboardEditsAndClears()
{
    EditView v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    MyTableWidget *t = v.newProgram("prog", startRows());

    // Enter on a parameter cell brings up no chooser; F2 opens its editor.
    t->setCurrentCell(0, 1);
    QTest::keyClick(t, Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!v.cell(t, 0, 0)->chooser());
    QTest::keyClick(t, Qt::Key_F2);
    QLineEdit *editor = openEditor(t);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("500"));
    // The editor keeps its own keys: Delete and Ctrl+Z edit its text.
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->text(), QString("500"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "0");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(t->item(0, 1)->text(), QString("5000"));
    QCOMPARE(t->undoStack()->count(), 1);

    // Delete empties the selected Para and Remarks cells in one step and
    // leaves Func cells alone.
    selectCells(t, "0,0 0,1 1,5 3,5 2,3");
    QTest::keyClick(t, Qt::Key_Delete);
    QCOMPARE(t->undoStack()->count(), 2);
    QCOMPARE(t->rows().at(0), programRow(0x0301, {"", "", "", "", "wait"}));
    QCOMPARE(t->item(0, 0)->text(), nameOf(0x0301));
    QCOMPARE(t->rows().at(1), programRow(0x0303, {"0"}));
    QCOMPARE(t->rows().at(3), programRow(0x0307, {}));
    QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t->rows().at(0), programRow(0x0301, {"5000", "", "", "", "wait"}));
    QCOMPARE(t->rows().mid(1), startRows().mid(1));

    // Delete over cells already empty, or over Func cells only, is no step.
    selectCells(t, "0,0 2,2");
    QTest::keyClick(t, Qt::Key_Delete);
    QCOMPARE(t->undoStack()->index(), 1);
}

void TestProgramEdit::lineButtonKeys()
{
    EditView v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    MyTableWidget *t = v.newProgram("prog", startRows());
    QCOMPARE(v.button("pbNewLine")->toolTip(), QString("Insert A Row Below The Current Row (Ctrl+Return)"));
    QCOMPARE(v.button("pbDelLine")->toolTip(), QString("Delete The Current Row (Ctrl+Del)"));

    t->setFocus();
    t->setCurrentCell(1, 2);
    QTest::keyClick(t, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(t->rowCount(), 5);
    QCOMPARE(t->rows().at(2), ProgramRow{});
    t->setCurrentCell(0, 2);
    QTest::keyClick(t, Qt::Key_Delete, Qt::ControlModifier);
    QTRY_COMPARE(t->rowCount(), 4);
    QCOMPARE(t->rows().at(0), startRows().at(1));
    QCOMPARE(t->undoStack()->count(), 2);
}

QTEST_MAIN(TestProgramEdit)
#include "tst_programedit.moc"
