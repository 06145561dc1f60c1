// Program cells, the command chooser, the program table and the view's
// program slots: new programs, rows, the chooser over a Func cell, saving,
// opening and closing program tabs, and one program carried through them all.
#include "commandcatalogue.h"
#include "fieldmarker.h"
#include "mytablewidget.h"
#include "programrowheader.h"
#include "mytablewidgetitem.h"
#include "newfile.h"
#include "programfile.h"
#include "scopedhook.h"
#include "tqd2810view.h"
#include "tracecapture.h"

#include <QtTest>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Marks every lookup of the context "QObject".
class MarkingTranslator : public QTranslator {
public:
    // installTranslator sends no LanguageChange event for a translator that reports itself empty,
    // and this one loads no file. Without this override the column titles would not be told of the
    // switch.
    bool isEmpty() const override { return false; }
    // The source text comes back with "Q:" in front, so "Jump" reads "Q:Jump" wherever the lookup
    // went through the context "QObject". For other contexts the null string makes Qt try the next
    // translator and in the end show the source text unchanged.
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        return qstrcmp(context, "QObject") == 0 ? QStringLiteral("Q:") + QString::fromUtf8(sourceText) : QString();
    }
};

// The name a cell shows for a command code.
QString nameOf(quint16 code) { return CommandCatalogue::displayNameOfCode(code); }

// One emission of debugMessage. The colour is kept because it tells success and cancellation
// (Black) from failure and refusal (Red).
struct Message {
    QString text;
    QColor color;
};

// A view without controller, shown on its "Auto" page, with the print-dock
// messages it emits and the operator's answers to its questions.
class ProgramView {
public:
    // The hooks below are default member initialisers, so they are in place before this body runs.
    // initView comes first because the findChild lookups after it need the widgets by name.
    ProgramView()
    {
        view.initView();
        // The object name turns up in refusal messages as "Tab 1 Of TQD2810-0"; a second view in
        // the same test has to set another name after construction.
        view.setObjectName("TQD2810-0");
        QObject::connect(&view, &TQD2810View::debugMessage, [this](const QString &text, const QColor &color) {
            messages.append({text, color});
        });
        tabs = view.findChild<QTabWidget *>("programTab");
        // Widgets on a hidden tab page are not visible. The checks on open editors and choosers,
        // and the simulated double clicks, need the page with the programs in front.
        view.findChild<QTabWidget *>("tw")->setCurrentIndex(4);
        view.show();
    }

    // click() runs the connected slots directly, so messages and questions can be compared as soon
    // as it returns. The button name must exist: the result of findChild is used unchecked.
    void click(const char *button) { view.findChild<QPushButton *>(button)->click(); }
    MyTableWidget *table(int tab) const { return tabs->widget(tab)->findChild<MyTableWidget *>(); }
    // A table item is no QObject by itself, hence dynamic_cast and not qobject_cast. The result is
    // null where the table has no item or one of another class.
    MyTableWidgetItem *cell(MyTableWidget *t, int row, int column) const
    {
        return dynamic_cast<MyTableWidgetItem *>(t->item(row, column));
    }
    // Takes the last tab as the new one, which holds only if createNewFile accepts the name. Rows
    // added here count as an unsaved change, so closing such a program asks a question unless it
    // is saved first.
    MyTableWidget *newProgram(const QString &name, int rows = 0)
    {
        view.createNewFile(name);
        MyTableWidget *t = table(tabs->count() - 1);
        for (int r = 0; r < rows; ++r)
            t->insertEmptyRow(r);
        return t;
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &m : messages)
            texts << m.text;
        return texts;
    }

    // Declared first and so destroyed last: the hooks, which stand further down, are taken away
    // before the view goes.
    TQD2810View view;
    QTabWidget *tabs = nullptr;
    QList<Message> messages;
    // One line for each question asked, in order, with the kind in front: "Choose Save Dir ./",
    // "close prog", "overwrite " or "replace " plus a path. Comparing the whole list proves both
    // which questions came and that no other did.
    QStringList questions;
    // Empty stands for a cancelled folder dialog, which is also the state of a fresh view;
    // openFile works the same way.
    QString saveDirectory;
    QString openFile;
    // The default answers, here and in the two flags below, all say no, so a test that forgets to
    // give an answer changes no file and loses no program.
    QMessageBox::StandardButton closeAnswer = QMessageBox::Cancel;

    // The operator's answers, for as long as this view lives.
    ScopedHook<decltype(TQD2810View::chooseSaveDirectory)> saveDirectoryHook{
        TQD2810View::chooseSaveDirectory, [this](QWidget *, const QString &caption, const QString &dir) {
            // dir is the folder the dialog would start in: "./" for a program without a directory,
            // its own directory otherwise.
            questions << caption + " " + dir;
            return saveDirectory;
        }};
    ScopedHook<decltype(TQD2810View::chooseOpenFile)> openFileHook{
        TQD2810View::chooseOpenFile, [this](QWidget *, const QString &caption, const QString &filter) {
            questions << caption + " " + filter;
            return openFile;
        }};
    ScopedHook<decltype(TQD2810View::askSaveOnClose)> closeHook{TQD2810View::askSaveOnClose,
                                                                 [this](QWidget *, const QString &name) {
                                                                     questions << "close " + name;
                                                                     return closeAnswer;
                                                                 }};
    // Two separate questions: overwriteAnswer is for the program's own file that was read only in
    // part, replaceAnswer for an existing file that is not the program's own.
    bool overwriteAnswer = false;
    bool replaceAnswer = false;
    ScopedHook<decltype(TQD2810View::askOverwritePartlyRead)> overwriteHook{
        TQD2810View::askOverwritePartlyRead, [this](QWidget *, const QString &path) {
            questions << "overwrite " + path;
            return overwriteAnswer;
        }};
    ScopedHook<decltype(TQD2810View::askReplaceFile)> replaceHook{
        TQD2810View::askReplaceFile, [this](QWidget *, const QString &path) {
            questions << "replace " + path;
            return replaceAnswer;
        }};
};

// A file that cannot be opened gives a marker text, so a missing file is not mistaken for an empty
// one in a comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Opened without the Text flag, so line ends reach the disk byte for byte; the cases with bare CR
// or LF depend on it. True only if every byte was taken.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A double click as the window system delivers it: press, release, double
// click, release.
void doubleClick(QWidget *widget, Qt::MouseButton button, QPoint pos)
{
    // pos is relative to the widget given. For a table that must be the viewport, since
    // visualItemRect gives viewport coordinates and the cells get their mouse events there.
    QTest::mousePress(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
    QTest::mouseDClick(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}

// The inline editor open in a table, or null (closed editors linger hidden
// until deleted).
QLineEdit *openEditor(QAbstractItemView *table)
{
    // Item views make their editors children of the viewport. isVisible also needs the window to
    // be shown, so on a table that was never shown this returns null even while a cell is being
    // edited.
    for (QLineEdit *editor : table->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// The New dialog on screen (it has no parent: found among the windows),
// or null.
NewFile *shownNewFileDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<NewFile *>(w); candidate && candidate->isVisible())
            return candidate;
    return nullptr;
}

// QColor compares the components and the colour model, not just the look, so both constants are
// built as plain RGB with full alpha.
const QColor Black(0, 0, 0, 255);
const QColor Red(255, 0, 0, 255);

} // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data is not a test:
// it fills the table of rows for the slot of the same name, which then runs once for each row.
// There is no shared fixture; each test builds its own view or table, and temporary folders vanish
// with the function.
class TestProgramTable : public QObject {
    Q_OBJECT
private slots:
    void catalogue_data();
    void catalogue();
    void newCellIsEmpty();
    void chooser_data();
    void chooser();
    void chooserKeepsLanguageOfItsCell();
    void columnTitlesFollowTheLanguage();
    void rowsAreNumberedFromZero();
    void cellEventsAreTracedAndHandled();
    void editorsDropSemicolon_data();
    void editorsDropSemicolon();

    void tableSetup();
    void rowsAndModifiedFlag();
    void newFileDialog();
    void newRefusesNamesNoFileCanHave_data();
    void newRefusesNamesNoFileCanHave();
    void lineButtons_data();
    void lineButtons();
    void doubleClickShowsChooserOverFuncCell();
    void saveReportsAndKeepsState();
    void openFailureLeavesNoTab();
    void openNamesAndReports_data();
    void openNamesAndReports();
    void closingChangedTabAsks_data();
    void closingChangedTabAsks();
    void tabsClosedDuringTheQuestionAreFollowed();
    void partlyReadFileIsKept_data();
    void partlyReadFileIsKept();
    void saveAsksBeforeReplacingAFile();
    void saveWritesTheProgramsOwnFile();
    void programsOfOneNameNeverShareFiles();
    void longNamesSaveAndCompile();

    void programThroughTheView();
};

// ---------------------------------------------------------------- cells

void TestProgramTable::catalogue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    // The chooser order is not the code order: this is the mapping. Names and
    // kinds are the command table's, checked against the command reference.
    // A command added later comes after these, which keep their places.
    const int codes[] = {0x0000, 0x0103, 0x0104, 0x0101, 0x0102, 0x0201, 0x0202, 0x020A, 0x0203,
                         0x0204, 0x0205, 0x020B, 0x0206, 0x0207, 0x0208, 0x0209, 0x0301, 0x0302,
                         0x0303, 0x0304, 0x0305, 0x0306, 0x0307, 0x0401, 0x0402, 0x020C};
    // Allows a longer catalogue but not a shorter one, as the loop below reads an entry for each
    // code. Position is what counts: index 7 is 0x020A although 0x0202 stands before it and 0x0203
    // after, and index 25 is 0x020C, behind 0x0402.
    QVERIFY(CommandCatalogue::Count >= int(std::size(codes)));
    for (int i = 0; i < int(std::size(codes)); ++i)
        QTest::addRow("%d %s", i, CommandCatalogue::at(i).name) << i << codes[i];
}

void TestProgramTable::catalogue()
{
    QFETCH(int, index);
    QFETCH(int, code);

    const CommandCatalogue::Entry &entry = CommandCatalogue::at(index);
    const QString name = QString::fromLatin1(entry.name);
    QCOMPARE(int(entry.code), code);
    // The way back: at() leads from index to code and indexOfCode from code to index, and the two
    // must agree for each row.
    QCOMPARE(CommandCatalogue::indexOfCode(uint16_t(code)), index);

    MyTableWidgetItem cell;
    QCOMPARE(cell.chooserNames().at(index), name);
    // Code and text are stored apart, and neither call does the work of the other, so filling a
    // cell takes both.
    cell.setCommandCode(quint16(code));
    cell.setTextFromCode(quint16(code));
    QCOMPARE(cell.text(), name);
    QCOMPARE(int(cell.commandCode()), code);

    // The chooser picks the same entry.
    cell.showCombbox(QRect(0, 0, 180, 30));
    // The chooser exists only after showCombbox and opens at entry 0. For index 0 this call
    // therefore changes nothing, and the cell simply keeps the code and name set above.
    cell.chooser()->setCurrentIndex(index);
    QCOMPARE(int(cell.commandCode()), code);
    QCOMPARE(cell.text(), name);
}

void TestProgramTable::newCellIsEmpty()
{
    MyTableWidgetItem cell;
    QCOMPARE(cell.text(), QString());
    QCOMPARE(cell.commandCode(), quint16(0));
    // 0 is QTableWidgetItem::Type, the type of a standard item.
    QCOMPARE(cell.type(), 0);
    QVERIFY(!cell.chooser()); // made when first shown
    // The names are there before the chooser is: they belong to the cell and are taken when the
    // cell is made.
    QCOMPARE(cell.chooserNames().size(), CommandCatalogue::Count);

    // A code outside the catalogue gives an empty text and keeps the code.
    cell.setCommandCode(999);
    cell.setText("before");
    // The old text must go: leaving "before" in place would show a name that does not belong to
    // code 999.
    cell.setTextFromCode(999);
    QCOMPARE(cell.text(), QString());
    QCOMPARE(cell.commandCode(), quint16(999));
}

void TestProgramTable::chooser_data()
{
    // Two things decide the outcome: where the cell's command came from, and whether the pick
    // changes the chooser's index. The index is 0 on opening, so picking 0 is no change and emits
    // no signal.
    QTest::addColumn<int>("fileCode");    // set as a program file sets it; -1: none
    QTest::addColumn<int>("pickedFirst"); // picked with the chooser before; -1: none
    QTest::addColumn<QString>("textOnOpen");
    QTest::addColumn<int>("codeOnOpen");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("codeAfter");
    QTest::addColumn<bool>("staysOpen");

    const QString jump = nameOf(0x0303), sleep = nameOf(0x0301), exit = nameOf(0x0307);
    QTest::newRow("new cell, pick Jump") << -1 << -1 << "" << 0 << 18 << jump << 0x0303 << false;
    // A command picked with the chooser is dropped when the chooser opens again: Sleep (index 16)
    // gives way to "---" and code 0 before anything new is picked.
    QTest::newRow("Sleep picked before resets to ---")
        << -1 << 16 << "---" << 0 << 18 << jump << 0x0303 << false;
    QTest::newRow("Sleep picked before, pick --- again") << -1 << 16 << "---" << 0 << 0 << "---" << 0 << true;
    // A command set from a file survives the opening. Picking entry 0 is no change of index, so
    // Sleep stays in the cell and the chooser stays on screen.
    QTest::newRow("Sleep from file is kept, pick ---") << 0x0301 << -1 << sleep << 0x0301 << 0 << sleep << 0x0301
                                                        << true;
    QTest::newRow("Sleep from file, pick Exit") << 0x0301 << -1 << sleep << 0x0301 << 22 << exit << 0x0307
                                                << false;
    // Nothing changes here either, so the text stays empty and does not even become "---".
    QTest::newRow("new cell, pick --- stays open") << -1 << -1 << "" << 0 << 0 << "" << 0 << true;
}

void TestProgramTable::chooser()
{
    QFETCH(int, fileCode);
    QFETCH(int, pickedFirst);
    QFETCH(QString, textOnOpen);
    QFETCH(int, codeOnOpen);
    QFETCH(int, pick);
    QFETCH(QString, textAfter);
    QFETCH(int, codeAfter);
    QFETCH(bool, staysOpen);

    const QRect rect(40, 50, 180, 30);
    MyTableWidgetItem cell;
    if (fileCode >= 0) {
        cell.setCommandCode(quint16(fileCode));
        cell.setTextFromCode(quint16(fileCode));
    }
    // Picks once through the chooser so that the opening below is the second one; the pick must
    // have hidden the chooser.
    if (pickedFirst >= 0) {
        cell.showCombbox(rect);
        cell.chooser()->setCurrentIndex(pickedFirst);
        QVERIFY(!cell.chooser()->isVisible());
    }

    // Started after the first pick, so exactly one showCombbox line is expected below even for the
    // rows that opened the chooser before.
    TraceCapture trace;
    cell.showCombbox(rect);
    QComboBox *chooser = cell.chooser();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(chooser->isWindow());
    QCOMPARE(chooser->geometry(), rect);
    // Always entry 0, whatever the cell holds: a cell with Sleep from a file does not open at 16.
    // Without this, picking a command equal to the cell's own would be no change and would not
    // close the chooser.
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(trace.texts("mytablewidgetitem.cpp", "showCombbox"), QStringList{"showCombbox"});
    QCOMPARE(cell.text(), textOnOpen);
    QCOMPARE(int(cell.commandCode()), codeOnOpen);

    chooser->setCurrentIndex(pick);
    QCOMPARE(cell.text(), textAfter);
    QCOMPARE(int(cell.commandCode()), codeAfter);
    QCOMPARE(chooser->isVisible(), staysOpen);
    const QStringList changes = trace.texts("mytablewidgetitem.cpp", "itemChange");
    // The last two lines traced are the index and then the code in decimal: picking 18 ends with
    // "18" and "771", which is 0x0303. Lines traced before these two are left unchecked.
    if (!staysOpen)
        QCOMPARE(changes.mid(changes.size() - 2), (QStringList{QString::number(pick), QString::number(codeAfter)}));
}

void TestProgramTable::chooserKeepsLanguageOfItsCell()
{
    // Made before the switch of language, with its names already taken; showing its chooser later,
    // while the translator is installed, must not change them.
    MyTableWidgetItem before;
    before.setCommandCode(0x0303);
    before.setTextFromCode(0x0303);

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    MyTableWidgetItem after;
    // Sets the text only. The code of this cell stays 0, which does not matter here because only
    // its names and text are compared.
    after.setTextFromCode(0x0303);
    before.showCombbox(QRect(0, 0, 180, 30));
    after.showCombbox(QRect(0, 40, 180, 30));
    QCoreApplication::removeTranslator(&translator);

    // Asked for after the translator is gone, so the expected name carries no mark and "Q:" can be
    // added by hand where it belongs.
    const QString jump = nameOf(0x0303);
    QCOMPARE(before.text(), jump);
    QCOMPARE(before.commandCode(), quint16(0x0303));
    QCOMPARE(before.chooser()->itemText(18), jump);
    QCOMPARE(after.text(), "Q:" + jump);
    QCOMPARE(after.chooser()->itemText(18), "Q:" + jump);
    // The placeholder is the one entry expected without the mark: it reads "---" in every
    // language.
    QCOMPARE(after.chooser()->itemText(0), QString("---"));

    // Cells made after the language went back speak it again.
    MyTableWidgetItem later;
    QCOMPARE(later.chooserNames().at(18), jump);
}

void TestProgramTable::columnTitlesFollowTheLanguage()
{
    MyTableWidget table(QStringLiteral("titles"));
    table.insertEmptyRow(0);
    // Setting a text turns the modified flag on. It is cleared before the switch, so that the last
    // check shows what retitling alone does to it.
    table.item(0, 0)->setText(QStringLiteral("typed"));
    table.setModified(false);

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // QApplication posts LanguageChange to the top-level widgets instead of sending it at once, so
    // the new titles appear only after the event loop has run; hence the waiting form of the
    // comparison here and after the removal.
    QTRY_COMPARE(table.horizontalHeaderItem(0)->text(), QString("Q:Func"));
    QCOMPARE(table.horizontalHeaderItem(5)->text(), QString("Q:Remarks"));
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(table.horizontalHeaderItem(4)->text(), QString("Para4"));
    // Retitling the columns is no edit of the program.
    QCOMPARE(table.item(0, 0)->text(), QString("typed"));
    QVERIFY(!table.isModified());
}

void TestProgramTable::rowsAreNumberedFromZero()
{
    // Jump targets, warnings and the controller's errors count rows from 0;
    // the row header shows the same numbers (the standard one starts at 1).
    MyTableWidget table(QStringLiteral("numbers"));
    QVERIFY(qobject_cast<ProgramRowHeader *>(table.verticalHeader()));
    QCOMPARE(ProgramRowHeader::rowLabel(0), QString("0"));
    QCOMPARE(ProgramRowHeader::rowLabel(12), QString("12"));
}

void TestProgramTable::cellEventsAreTracedAndHandled()
{
    TraceCapture trace;
    // Every event is traced; a queued call and deleteLater reach the cell
    // as they reach any object.
    QPointer<MyTableWidgetItem> cell = new MyTableWidgetItem;
    // sendEvent delivers at once, so its trace line can be checked without running an event loop.
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(cell, &event);
    QCOMPARE(trace.texts("mytablewidgetitem.cpp", "event"), QStringList{"item event"});

    bool called = false;
    // The call is posted to the cell's own event queue ahead of the deferred delete and so runs
    // before it. Were the cell deleted first, Qt would drop the call and called would stay false.
    QMetaObject::invokeMethod(cell, [&called] { called = true; }, Qt::QueuedConnection);
    cell->deleteLater();
    QTRY_VERIFY(cell.isNull());
    QVERIFY(called);
    // Three events in all: the User event sent directly, the queued call and the deferred delete.
    // The last two work only if the cell's event handler passes on to QObject what it does not
    // handle itself.
    QCOMPARE(trace.texts("mytablewidgetitem.cpp", "event").size(), 3);
}

void TestProgramTable::editorsDropSemicolon_data()
{
    // One case for each kind of column: the command (0), a parameter (3) and the remarks (5).
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("paste");
    QTest::newRow("Func cell, typed") << 0 << false;
    QTest::newRow("Para3 cell, typed") << 3 << false;
    QTest::newRow("Remarks cell, pasted") << 5 << true;
}

void TestProgramTable::editorsDropSemicolon()
{
    QFETCH(int, column);
    QFETCH(bool, paste);

    // The table must be on screen, since openEditor looks for a visible line edit.
    MyTableWidget table("p");
    table.insertEmptyRow(0);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    MyTableWidgetItem *cell = dynamic_cast<MyTableWidgetItem *>(table.item(0, column));
    // Only a Func cell gets a command, so the later check can show that typed text leaves the code
    // alone.
    cell->setCommandCode(column == 0 ? 0x0301 : 0);
    table.setCurrentItem(cell);
    table.editItem(cell);
    QLineEdit *editor = openEditor(&table);
    QVERIFY(editor);
    // insert puts the whole string in at one go, as a paste does, while keyClicks brings one key
    // at a time; both ways must end in "abc". A semicolon cannot stay, because it separates the
    // fields in a program file and a cell holding one would come back as two fields.
    if (paste)
        editor->insert("a;b;;c");
    else
        QTest::keyClicks(editor, "a;b;;c");
    QCOMPARE(editor->text(), QString("abc"));
    // The item delegate commits on Return through a queued call, so the cell's text has to be
    // waited for.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(cell->text(), QString("abc"));
    // Typing into a Func cell changes its text only.
    QCOMPARE(cell->commandCode(), quint16(column == 0 ? 0x0301 : 0));
    QVERIFY(table.isModified());
}

// ---------------------------------------------------------------- tables

void TestProgramTable::tableSetup()
{
    MyTableWidget table("prog");
    QCOMPARE(table.objectName(), QString("prog"));
    QCOMPARE(table.programName(), QString("prog"));
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.rowCount(), 0);
    // The chooser laid over a Func cell is expected at this same width.
    QCOMPARE(table.columnWidth(0), 180);
    const QStringList titles{"Func", "Para1", "Para2", "Para3", "Para4", "Remarks"};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(table.horizontalHeaderItem(c)->text(), titles.at(c));
        QVERIFY(table.horizontalHeaderItem(c)->textAlignment() & Qt::AlignHCenter);
    }
    // Typing on a cell opens its editor as a double click does.
    QCOMPARE(table.editTriggers(),
             QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed));
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectItems);
    QVERIFY(table.horizontalHeader()->stretchLastSection());
    QCOMPARE(table.directory(), QString());
    // written() is 1 after a successful save and keeps that value when a later save fails. Opening
    // a file leaves it 0, although the program then has a directory.
    QCOMPARE(table.written(), 0);
    QVERIFY(!table.isModified());

    table.insertEmptyRow(0);
    for (int c = 0; c < 6; ++c) {
        auto *cell = dynamic_cast<MyTableWidgetItem *>(table.item(0, c));
        QVERIFY(cell);
        // Each cell carries its own column number, which has to match its place in the table, also
        // after rows were inserted, moved or deleted.
        QCOMPARE(int(cell->columnIndex()), c);
        QCOMPARE(cell->text(), QString());
        QCOMPARE(cell->commandCode(), quint16(0));
        QVERIFY(cell->flags() & Qt::ItemIsEditable);
    }
}

void TestProgramTable::rowsAndModifiedFlag()
{
    MyTableWidget table("prog");
    ProgramRow jump;
    jump.code = 0x0303;
    // The five texts fill the columns 1 to 5: "3" lands under Para1 and "back" under Remarks. The
    // code is column 0 and is held apart from them.
    jump.texts = {"3", "", "", "", "back"};
    ProgramRow odd;
    odd.code = 999;
    // Three kinds of row: a known command, an empty row and a code the catalogue does not know.
    // The last one shows an empty Func cell but must keep its 999, or opening and saving a program
    // would lose it.
    const ProgramRows rows{jump, ProgramRow{}, odd};
    table.setRows(rows);
    // Filling the table counts as loading, not as editing, although it sets texts and codes that
    // would each turn the flag on if changed one by one.
    QVERIFY(!table.isModified());
    QCOMPARE(table.rows(), rows);
    QCOMPARE(table.item(0, 0)->text(), nameOf(0x0303));
    // A row loaded with code 0 shows "---", while a cell of a row made by insertEmptyRow shows an
    // empty text; both have code 0.
    QCOMPARE(table.item(1, 0)->text(), QString("---"));
    QCOMPARE(table.item(2, 0)->text(), QString());
    QCOMPARE(table.item(0, 5)->text(), QString("back"));

    table.item(1, 2)->setText("x");
    QVERIFY(table.isModified());
    table.setModified(false);
    // Changes the code without touching the text: this alone must count as an edit, since the code
    // is what goes into the file.
    dynamic_cast<MyTableWidgetItem *>(table.item(1, 0))->setCommandCode(0x0307);
    QVERIFY(table.isModified());
    table.setModified(false);
    // There are rows 0 to 2 only. A row number out of range is ignored and leaves the modified
    // flag as it was.
    table.removeProgramRow(5);
    QVERIFY(!table.isModified());
    table.removeProgramRow(2);
    QVERIFY(table.isModified());
    QCOMPARE(table.rowCount(), 2);
}

// ---------------------------------------------------------------- view slots

void TestProgramTable::newFileDialog()
{
    ProgramView p;
    p.click("pbNewFile");
    NewFile *newFile = shownNewFileDialog();
    QVERIFY(newFile);
    QCOMPARE(newFile->windowTitle(), QString("New File"));
    QCOMPARE(newFile->size(), QSize(227, 102));
    // Not modal, so the rest of the view stays usable and click() returns while the dialog is
    // still open.
    QVERIFY(!newFile->isModal());
    QCOMPARE(newFile->findChild<QLabel *>("label")->text(), QString("FileName:"));
    QCOMPARE(newFile->findChild<QPushButton *>("pbConfirm")->text(), QString("Comfirm"));
    QCOMPARE(newFile->findChild<QPushButton *>("pbCancel")->text(), QString("Cancel"));
    auto *name = newFile->findChild<QLineEdit *>("leFileName");

    // Nothing was typed yet: Confirm with an empty name closes the dialog and makes no program.
    newFile->findChild<QPushButton *>("pbConfirm")->click();
    QCOMPARE(p.tabs->count(), 0);
    QVERIFY(!newFile->isVisible());

    // Runs through the same dialog twice: the pointers found on the first opening are used for the
    // later ones. Two tabs of one name are allowed; the clash is settled only when they are saved.
    for (int i = 0; i < 2; ++i) {
        p.click("pbNewFile");
        name->setText("twice");
        newFile->findChild<QPushButton *>("pbConfirm")->click();
    }
    QCOMPARE(p.tabs->count(), 2);
    QCOMPARE(p.tabs->tabText(0), QString("twice"));
    QCOMPARE(p.tabs->tabText(1), QString("twice"));
    // The new program comes to the front: the next NewLine adds to it.
    QCOMPARE(p.tabs->currentIndex(), 1);
    QVERIFY(p.tabs->tabsClosable());
    QCOMPARE(p.table(1)->objectName(), QString("twice"));
    QCOMPARE(p.view.currentProgram(), p.table(1));
    p.click("pbNewLine");
    QCOMPARE(p.table(1)->rowCount(), 1);
    QCOMPARE(p.table(0)->rowCount(), 0);

    p.click("pbNewFile");
    // The dialog keeps the last name when it is opened again, and Cancel must not turn that name
    // into a third program.
    QCOMPARE(name->text(), QString("twice"));
    newFile->findChild<QPushButton *>("pbCancel")->click();
    QVERIFY(!newFile->isVisible());
    QCOMPARE(p.tabs->count(), 2);
}

void TestProgramTable::newRefusesNamesNoFileCanHave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("slash") << "sq/uare" << true;
    // Joined from parts because a plain literal would end at the NUL and leave just "a".
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << true;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("two dots") << ".." << true;
    // The limit is 200 bytes of UTF-8, not 200 characters: 201 letters are one byte too many, and
    // so are 67 Chinese characters at three bytes each.
    QTest::newRow("201 bytes") << QString(201, 'n') << true;
    QTest::newRow("67 Chinese characters, 201 bytes") << QString(67, QChar(0x4e00)) << true;
    QTest::newRow("200 bytes") << QString(200, 'n') << false;
    // Only the exact names "." and "..", which stand for folders, are refused; dots elsewhere in a
    // name are ordinary characters.
    QTest::newRow("dots in a name") << "..a" << false;
    QTest::newRow("backslash") << "a\\b" << false;
}

// New refuses a name that cannot name a file here: a red line, the name
// marked, the dialog still open; the program can be named again at once.
void TestProgramTable::newRefusesNamesNoFileCanHave()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    ProgramView p;
    p.click("pbNewFile");
    NewFile *newFile = shownNewFileDialog();
    QVERIFY(newFile);
    auto *field = newFile->findChild<QLineEdit *>("leFileName");
    field->setText(name);
    newFile->findChild<QPushButton *>("pbConfirm")->click();

    // Tab, dialog, mark and message must agree: a refused name makes no tab, leaves the dialog
    // open with the field marked and gives one red line; an accepted one does the reverse.
    QCOMPARE(p.tabs->count(), refused ? 0 : 1);
    QCOMPARE(newFile->isVisible(), refused);
    QCOMPARE(fieldmarker::isInvalid(field), refused);
    QCOMPARE(p.messages.size(), refused ? 1 : 0);
    if (refused) {
        QVERIFY2(p.messages.at(0).text.startsWith("Program Name"), qPrintable(p.messages.at(0).text));
        QCOMPARE(p.messages.at(0).color, Red);
        // The slot refuses it as well, whoever calls it.
        p.view.createNewFile(name);
        QCOMPARE(p.tabs->count(), 0);
        QCOMPARE(p.messages.size(), 2);
        // The first key typed takes the mark off, without waiting for the next Confirm.
        QTest::keyClicks(field, "x");
        QVERIFY(!fieldmarker::isInvalid(field));
        // The refusal left the dialog open, and shownNewFileDialog takes whichever visible one it
        // meets, so it is closed before the next row of data.
        newFile->close();
    } else {
        QCOMPARE(p.table(0)->programName(), name);
    }
}

void TestProgramTable::lineButtons_data()
{
    QTest::addColumn<int>("current"); // current row before; -1: no current cell
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("order"); // remarks of the rows after
    QTest::addColumn<int>("currentAfter"); // -2: left to the table

    // The digits are the remarks of the four starting rows and "_" is a row with no remark, the
    // new one. Without a current cell NewLine appends; with one it inserts below it, so from row 2
    // the result is "0 1 2 _ 3" and the current row stays 2.
    QTest::newRow("NewLine, no current: appended") << -1 << "pbNewLine" << "0 1 2 3 _" << -1;
    QTest::newRow("NewLine below row 2") << 2 << "pbNewLine" << "0 1 2 _ 3" << 2;
    QTest::newRow("NewLine below the last row") << 3 << "pbNewLine" << "0 1 2 3 _" << 3;
    QTest::newRow("DelLine row 1") << 1 << "pbDelLine" << "0 2 3" << -2;
    QTest::newRow("DelLine, no current: nothing") << -1 << "pbDelLine" << "0 1 2 3" << -1;
    // The row trades places with its neighbour and the current cell goes along, from 2 to 1, so
    // pressing the button again moves the same row further.
    QTest::newRow("UpLine row 2") << 2 << "pbUpLine" << "0 2 1 3" << 1;
    QTest::newRow("UpLine at the top: nothing") << 0 << "pbUpLine" << "0 1 2 3" << 0;
    QTest::newRow("DownLine row 1") << 1 << "pbDownLine" << "0 2 1 3" << 2;
    QTest::newRow("DownLine at the bottom: nothing") << 3 << "pbDownLine" << "0 1 2 3" << 3;
    QTest::newRow("UpLine, no current: nothing") << -1 << "pbUpLine" << "0 1 2 3" << -1;
}

void TestProgramTable::lineButtons()
{
    QFETCH(int, current);
    QFETCH(QString, button);
    QFETCH(QString, order);
    QFETCH(int, currentAfter);

    ProgramView p;
    p.click("pbNewLine"); // without a program: nothing
    MyTableWidget *t = p.newProgram("prog");
    ProgramRows rows(4);
    for (int r = 0; r < 4; ++r) {
        // Row r gets catalogue entry r + 16 and the remark r, so codes run from 0x0301 to 0x0304.
        // The remark thus tells which code the row must still have after the move.
        rows[r].code = CommandCatalogue::at(r + 16).code;
        rows[r].texts[4] = QString::number(r);
    }
    t->setRows(rows);
    if (current >= 0)
        t->setCurrentCell(current, 2);
    else
        t->setCurrentIndex(QModelIndex());
    // The byte array is a temporary that lives to the end of this statement, long enough for the
    // lookup by name.
    p.click(button.toLatin1().constData());

    QStringList remarks;
    for (const ProgramRow &row : t->rows())
        remarks << (row.remark().isEmpty() ? QString("_") : row.remark());
    QCOMPARE(remarks.join(' '), order);
    if (currentAfter != -2)
        QCOMPARE(t->currentRow(), currentAfter);
    for (const ProgramRow &row : t->rows()) // the code travels with its row
        QCOMPARE(row.code, row.remark().isEmpty() ? uint16_t(0) : CommandCatalogue::at(row.remark().toInt() + 16).code);
    // Moving a row must not mix up its cells: each one still has to know the column it stands in.
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            QCOMPARE(int(dynamic_cast<MyTableWidgetItem *>(t->item(r, c))->columnIndex()), c);
    // setRows left the flag off, so it is on only where the button changed something. Buttons that
    // do nothing, such as UpLine on the top row, must not mark the program as changed.
    QCOMPARE(t->isModified(), order != "0 1 2 3");
}

void TestProgramTable::doubleClickShowsChooserOverFuncCell()
{
    ProgramView p;
    MyTableWidget *t = p.newProgram("prog", 3);
    QVERIFY(QTest::qWaitForWindowExposed(&p.view));
    // Only row 0 gets this height, yet the chooser opened over row 2 is expected 27 high below:
    // its height follows row 0. It is set before the rectangles are taken because it shifts the
    // rows beneath.
    t->setRowHeight(0, 27);
    const QRect paraRect = t->visualItemRect(t->item(2, 3));
    const QRect funcRect = t->visualItemRect(t->item(2, 0));

    // The right button opens neither the inline editor nor the chooser.
    doubleClick(t->viewport(), Qt::RightButton, funcRect.center());
    QVERIFY(!openEditor(t));
    QVERIFY(!p.cell(t, 2, 0)->chooser());

    doubleClick(t->viewport(), Qt::LeftButton, paraRect.center());
    QVERIFY(openEditor(t));
    QVERIFY(!p.cell(t, 2, 3)->chooser());
    // Escape closes the editor without writing back, so that the next openEditor finds the one in
    // the Func cell and not this one.
    QTest::keyClick(openEditor(t), Qt::Key_Escape);

    TraceCapture trace;
    doubleClick(t->viewport(), Qt::LeftButton, funcRect.center());
    QVERIFY(openEditor(t)); // the inline editor too
    QComboBox *chooser = p.cell(t, 2, 0)->chooser();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    // The chooser's top left corner sits at the middle of the cell, in screen coordinates, because
    // the chooser is a window of its own.
    QCOMPARE(chooser->geometry(), QRect(t->viewport()->mapToGlobal(funcRect.center()), QSize(180, 27)));
    QCOMPARE(trace.texts("mytablewidget.cpp", "mouseDoubleClickEvent"), QStringList{"mouseDoubleClickEvent"});
    QCOMPARE(trace.texts("tqd2810view.cpp", "tableWidgetItemDoubleClick"), (QStringList{"", "0"}));

    chooser->setCurrentIndex(16);
    QCOMPARE(p.cell(t, 2, 0)->commandCode(), quint16(0x0301));
    QVERIFY(!chooser->isVisible());

    // Opened again, the chooser resets the cell; the inline editor, opened
    // with Sleep, follows, so closing it writes no stale text back.
    QTest::keyClick(openEditor(t), Qt::Key_Escape);
    doubleClick(t->viewport(), Qt::LeftButton, funcRect.center());
    QCOMPARE(p.cell(t, 2, 0)->text(), QString("---"));
    QCOMPARE(p.cell(t, 2, 0)->commandCode(), quint16(0));
    QLineEdit *editor = openEditor(t);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("---"));
    chooser->setCurrentIndex(18);
    QCOMPARE(editor->text(), nameOf(0x0303));
    // commitData is a protected slot, so it is called by name. It writes the editor's text into
    // the cell; had the editor kept "---" or Sleep, that would replace the Jump just picked.
    QVERIFY(QMetaObject::invokeMethod(t, "commitData", Q_ARG(QWidget *, editor)));
    QCOMPARE(p.cell(t, 2, 0)->text(), nameOf(0x0303));
    QCOMPARE(p.cell(t, 2, 0)->commandCode(), quint16(0x0303));
}

void TestProgramTable::saveReportsAndKeepsState()
{
    QTemporaryDir dir;
    ProgramView p;
    // Without a current program Save neither fails nor reports anything.
    p.click("pbSaveFile"); // no program: nothing saved
    QVERIFY(p.messages.isEmpty());
    p.questions.clear();
    MyTableWidget *t = p.newProgram("prog", 2);
    // Sets the code and leaves the Func text empty: what is saved is the code.
    p.cell(t, 0, 0)->setCommandCode(0x0303);
    t->item(0, 1)->setText("0");

    p.saveDirectory.clear();
    p.click("pbSaveFile"); // cancelled
    QVERIFY(p.messages.isEmpty());
    QCOMPARE(p.questions, QStringList{"Choose Save Dir ./"});

    // A folder that does not exist is not created. The failed save must leave written(), the
    // directory and the modified flag as they were, so the program still counts as unsaved.
    p.saveDirectory = dir.filePath("missing");
    p.click("pbSaveFile");
    QCOMPARE(p.messages.size(), 1);
    // Only the beginning is compared; the reason that follows the comma is left open.
    QVERIFY2(p.messages.at(0).text.startsWith(QString::fromUtf8("Save Fail, File Path：%1/prog.tqd, ").arg(dir.filePath("missing"))),
             qPrintable(p.messages.at(0).text));
    QCOMPARE(p.messages.at(0).color, Red);
    QCOMPARE(t->written(), 0);
    QCOMPARE(t->directory(), QString());
    QVERIFY(t->isModified());

    p.saveDirectory = dir.path();
    p.click("pbSaveFile");
    QCOMPARE(p.messages.size(), 2);
    QCOMPARE(p.messages.at(1).text, QString::fromUtf8("Save Success, File Path：%1/prog.tqd").arg(dir.path()));
    QCOMPARE(p.messages.at(1).color, Black);
    QCOMPARE(t->written(), 1);
    QCOMPARE(t->directory(), dir.path());
    QVERIFY(!t->isModified());
    QFile file(dir.filePath("prog.tqd"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header line carries the number of rows. Each row is then the code in decimal (0x0303 is
    // 771) and five texts, each field ended by a semicolon, with CR LF after every line. The row
    // without any entry is still written, as code 0 and five empty texts.
    QCOMPARE(file.readAll(), QByteArray("row;2;device;TQD2810\r\n771;0;;;;;\r\n0;;;;;;\r\n"));

    // A later failure keeps the flag at 1 and the directory.
    p.view.saveCurrentFile(dir.filePath("missing"));
    QCOMPARE(p.messages.last().color, Red);
    QCOMPARE(t->written(), 1);
    QCOMPARE(t->directory(), dir.path());
}

void TestProgramTable::openFailureLeavesNoTab()
{
    QTemporaryDir dir;
    ProgramView p;
    p.openFile.clear();
    // An empty path stands for a cancelled dialog: no tab and no message, unlike the file that
    // cannot be opened further down.
    p.click("pbOpenFile");
    QCOMPARE(p.questions, QStringList{"Open Program Program(*.tqd)"});
    QCOMPARE(p.tabs->count(), 0);

    TraceCapture trace;
    p.openFile = dir.filePath("gone.tqd");
    p.click("pbOpenFile");
    QCOMPARE(p.tabs->count(), 0);
    QCOMPARE(p.messages.size(), 1);
    QVERIFY2(p.messages.at(0).text.startsWith(QString::fromUtf8("Open File Fail, File Path：%1, ").arg(p.openFile)),
             qPrintable(p.messages.at(0).text));
    QCOMPARE(p.messages.at(0).color, Red);
    QCOMPARE(trace.texts("tqd2810view.cpp", "openProgram").last(), QString("open file fail"));
}

void TestProgramTable::openNamesAndReports_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("notes");

    // The same bytes that saveReportsAndKeepsState expects Save to write, so what is saved opens
    // again without a note.
    const QByteArray sound = "row;2;device;TQD2810\r\n771;0;;;;;\r\n0;;;;;;\r\n";
    QTest::newRow("sound file") << "prog.tqd" << sound << "prog" << 2 << 0;
    QTest::newRow("x.tqd gives x") << "x.tqd" << sound << "x" << 2 << 0;
    // The ending is cut off only if something is left of the name: "x.tqd" becomes "x", but ".tqd"
    // keeps all four characters, and "abc" has no ending to lose.
    QTest::newRow("name of four characters") << ".tqd" << sound << ".tqd" << 2 << 0;
    QTest::newRow("name of three characters") << "abc" << sound << "abc" << 2 << 0;
    // The count in the header is not believed: the program gets the one row that is there, and one
    // note says so.
    QTest::newRow("count too high") << "p.tqd" << QByteArray("row;2000000000;device;TQD2810\r\n771;0;;;;;\r\n") << "p"
                                    << 1 << 1;
    // The length is given because the literal contains a NUL. Even a file without any usable row
    // opens, as an empty program with two notes.
    QTest::newRow("junk") << "j.tqd" << QByteArray("\xff\xfe\x00\x01junk", 8) << "j" << 0 << 2;
}

void TestProgramTable::openNamesAndReports()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, program);
    QFETCH(int, rows);
    QFETCH(int, notes);

    QTemporaryDir dir;
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    ProgramView p;
    // Takes tab 0, so that the checks show the opened program is added behind it and brought to
    // the front.
    p.newProgram("first");
    p.openFile = file.fileName();
    p.click("pbOpenFile");
    QCOMPARE(p.tabs->count(), 2);
    QCOMPARE(p.tabs->currentIndex(), 1);
    QCOMPARE(p.tabs->tabText(1), program);
    MyTableWidget *t = p.table(1);
    QCOMPARE(t->programName(), program);
    QCOMPARE(t->directory(), dir.path());
    QCOMPARE(t->written(), 0);
    QVERIFY(!t->isModified());
    QCOMPARE(t->rowCount(), rows);
    // One line for the success and one for each note. The success comes first even if the reader
    // had something to complain about.
    QCOMPARE(p.messages.size(), 1 + notes);
    QCOMPARE(p.messages.at(0).text, QString("Open File Success"));
    QCOMPARE(p.messages.at(0).color, Black);
    for (int i = 1; i <= notes; ++i) {
        QCOMPARE(p.messages.at(i).color, Red);
        QVERIFY(p.messages.at(i).text.endsWith(QString::fromUtf8("File Path：") + file.fileName()));
    }
}

void TestProgramTable::closingChangedTabAsks_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveable");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("fileWritten");

    QTest::newRow("unchanged: closes without a question") << false << int(QMessageBox::Cancel) << true << true << false;
    QTest::newRow("changed, cancel keeps it") << true << int(QMessageBox::Cancel) << true << false << false;
    QTest::newRow("changed, discard closes") << true << int(QMessageBox::Discard) << true << true << false;
    QTest::newRow("changed, save saves and closes") << true << int(QMessageBox::Save) << true << true << true;
    // A failed save must not close the tab, as that would lose the only copy of the changes.
    QTest::newRow("changed, save fails: kept") << true << int(QMessageBox::Save) << false << false << false;
}

void TestProgramTable::closingChangedTabAsks()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveable);
    QFETCH(bool, closed);
    QFETCH(bool, fileWritten);

    QTemporaryDir dir;
    ProgramView p;
    // A second program at index 0 shows that the tab that was asked for closes, and not simply the
    // first or the current one.
    p.newProgram("other");
    MyTableWidget *t = p.newProgram("prog");
    if (changed)
        t->insertEmptyRow(0);
    p.closeAnswer = QMessageBox::StandardButton(answer);
    // The missing folder makes Save fail without any further hook.
    p.saveDirectory = saveable ? dir.path() : dir.filePath("missing");
    // Turns null when the table is destroyed. No event loop runs before the check, so closing a
    // tab has to delete its table right away.
    QPointer<MyTableWidget> watch(t);

    // The signal the tab's close button sends, raised directly with the index of "prog".
    emit p.tabs->tabCloseRequested(1);
    QCOMPARE(p.questions.contains("close prog"), changed);
    QCOMPARE(p.tabs->count(), closed ? 1 : 2);
    QCOMPARE(watch.isNull(), closed);
    QCOMPARE(QFile::exists(dir.filePath("prog.tqd")), fileWritten);
    QCOMPARE(p.tabs->tabText(0), QString("other"));
}

// A file the reader took only in part is never written over unless the
// operator agrees: neither by Compile (which saves an opened program first)
// nor by Save.
void TestProgramTable::partlyReadFileIsKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("partial");

    const QByteArray rows = "513;1;2;3;4;a;\r\n771;0;;;;;\r\n";
    QTest::newRow("CR line ends") << QByteArray("row;2;device;TQD2810\r513;1;2;3;4;a;\r771;0;;;;;\r") << true;
    // The string is split because a digit right after \0 would be read as part of the octal
    // escape: "\0" and "1" written together would give one byte of value 1. The length, 2 + 8 + 8
    // + 18 = 36, is given because the text is full of NUL bytes.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfer\0o\0w\0;\0" "1\0;\0\r\0\n\0" "0\0;\0;\0;\0;\0;\0;\0\r\0\n\0", 36)
                            << true;
    // The count is larger than 18446744073709551615, the highest value 64 bits can hold, so it
    // cannot be read as a number at all.
    QTest::newRow("count beyond 64 bits") << "row;99999999999999999999;device;TQD2810\r\n" + rows << true;
    // Saving over a file whose second row was passed over, or doubted, would lose it; a wrong
    // count is enough to make the program count as partly read.
    QTest::newRow("count one too small") << "row;1;device;TQD2810\r\n" + rows << true;
    // The sixth field, "a", is the remark. The table has no column for "b" and "c", so saving
    // would drop them.
    QTest::newRow("fields after the remarks") << QByteArray("row;1;device;TQD2810\r\n773;1;2;3;4;a;b;c;\r\n") << true;
    // Codes are decimal in these files: 0x209 would have to be written 521.
    QTest::newRow("code written 0x209") << QByteArray("row;1;device;TQD2810\r\n0x209;1;0;0;;;\r\n") << true;
    QTest::newRow("header of another tool") << "ROW;2;Device;TQD2810;v2\r\n" + rows << true;
    // Count and rows agree here and each line is well formed, so it is the sheer number of rows
    // that makes this program partly read.
    QByteArray many = "row;10001;device;TQD2810\r\n";
    for (int i = 0; i < 10001; ++i)
        many += "769;1;;;;;\r\n";
    QTest::newRow("10,001 rows") << many << true;
    // The counter-case: bare LF ends are read in full, so no question is asked, although saving
    // will write CR LF instead.
    QTest::newRow("sound, LF line ends") << QByteArray("row;2;device;TQD2810\n513;1;2;3;4;a;\n771;0;;;;;\n") << false;
}

void TestProgramTable::partlyReadFileIsKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, partial);

    QTemporaryDir dir;
    const QString path = dir.filePath("p.tqd");
    QVERIFY(writeFile(path, bytes));
    ProgramView p;
    p.openFile = path;
    p.click("pbOpenFile");
    MyTableWidget *t = p.view.currentProgram();
    QVERIFY(t);
    QCOMPARE(t->partlyRead(), partial);
    p.questions.clear();
    p.messages.clear();

    if (partial) {
        // Compile and Save, both refused by the operator: the file stays.
        p.click("pbTranslateFile");
        // The folder is set although none should be asked for; the list of questions below would
        // show it if one were.
        p.saveDirectory = dir.path();
        p.click("pbSaveFile");
        // Save writes to the program's own file: no folder is asked for.
        QCOMPARE(p.questions, (QStringList{"overwrite " + path, "overwrite " + path}));
        QCOMPARE(p.messageTexts(), (QStringList{QString::fromUtf8("Save Cancelled, File Path：") + path,
                                                QString::fromUtf8("Save Cancelled, File Path：") + path}));
        QCOMPARE(p.messages.first().color, Black);
        QCOMPARE(contents(path), bytes);
        // Compile saves first, and with the save refused it must stop there and leave no script
        // behind.
        QVERIFY(!QFile::exists(dir.filePath("p.elo")));
        QCOMPARE(t->written(), 0);
        p.questions.clear();
    }

    // Agreed (or nothing to ask): the program is saved and compiled, and the
    // file, now whole, is saved over without a question from then on.
    p.overwriteAnswer = true;
    p.click("pbTranslateFile");
    // Compile saves before it compiles, so a partly read file brings exactly one question here,
    // and a file read in full brings none.
    QCOMPARE(p.questions, partial ? QStringList{"overwrite " + path} : QStringList{});
    // The file now holds just the rows that were read, in the form the writer gives them; what the
    // reader left out is gone from it.
    QCOMPARE(contents(path), ProgramFile::write(t->rows()));
    QVERIFY(QFile::exists(dir.filePath("p.elo")));
    QVERIFY(!t->partlyRead());
    p.questions.clear();
    p.view.saveCurrentFile(dir.path());
    QVERIFY(p.questions.isEmpty());
}

// Save asks before it replaces a file that is not the program's own: one
// that was there before, or the file of a program closed since.
void TestProgramTable::saveAsksBeforeReplacingAFile()
{
    // A second folder, for Save As to move the program to and back from.
    QTemporaryDir dir, other;
    const QString path = dir.filePath("q.tqd");
    const QByteArray foreign = "row;1;device;TQD2810\r\n771;0;;;;;\r\n";
    QVERIFY(writeFile(path, foreign));
    ProgramView p;
    // Three rows against one in the existing file, so the bytes on disk show which of the two is
    // there.
    MyTableWidget *t = p.newProgram("q", 3);
    p.saveDirectory = dir.path();

    p.click("pbSaveFile");
    QCOMPARE(p.questions, (QStringList{"Choose Save Dir ./", "replace " + path}));
    QCOMPARE(p.messageTexts(), QStringList{QString::fromUtf8("Save Cancelled, File Path：") + path});
    QCOMPARE(contents(path), foreign);
    // A refused save must not tie the program to the folder: with a directory set, the next Save
    // would go there without asking for one.
    QCOMPARE(t->directory(), QString());
    QCOMPARE(t->written(), 0);

    p.replaceAnswer = true;
    p.questions.clear();
    p.click("pbSaveFile");
    QCOMPARE(p.questions, (QStringList{"Choose Save Dir ./", "replace " + path}));
    QCOMPARE(contents(path), ProgramFile::write(t->rows()));

    // Its own file from now on: Save writes it without a question; Save As
    // asks for a folder, starting in its own, and a folder without such a
    // file needs no further question.
    p.questions.clear();
    p.click("pbSaveFile");
    QVERIFY(p.questions.isEmpty());
    p.saveDirectory = other.path();
    p.click("pbSaveFileAs");
    QCOMPARE(p.questions, QStringList{"Choose Save Dir " + dir.path()});
    QCOMPARE(t->directory(), other.path());
    // Back into the first folder: that file is no longer its own.
    p.saveDirectory = dir.path();
    p.click("pbSaveFileAs");
    QCOMPARE(p.questions.last(), "replace " + path);
}

// Save (Ctrl+S) writes a program opened from a file back to that file with
// no question; Save As (Ctrl+Shift+S) asks for the folder.
void TestProgramTable::saveWritesTheProgramsOwnFile()
{
    QTemporaryDir dir, other;
    const QString path = dir.filePath("p.tqd");
    QVERIFY(writeFile(path, "row;1;device;TQD2810\r\n771;0;;;;;\r\n"));
    ProgramView p;
    // Shortcuts are delivered only in the active window, so the key presses below would be lost
    // without this and the wait after it.
    QApplication::setActiveWindow(&p.view);
    QVERIFY(QTest::qWaitForWindowActive(&p.view));
    QVERIFY(p.view.openProgram(path));
    MyTableWidget *t = p.view.currentProgram();
    // Makes the program differ from the file, so the comparison below can tell that Save really
    // wrote.
    t->insertEmptyRow(1);
    p.messages.clear();

    QTest::keyClick(&p.view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(p.questions.isEmpty());
    QCOMPARE(p.messageTexts(), QStringList{QString::fromUtf8("Save Success, File Path：") + path});
    QCOMPARE(contents(path), ProgramFile::write(t->rows()));
    QVERIFY(!t->isModified());

    p.saveDirectory = other.path();
    QTest::keyClick(&p.view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.questions, QStringList{"Choose Save Dir " + dir.path()});
    QCOMPARE(contents(other.filePath("p.tqd")), ProgramFile::write(t->rows()));
    QCOMPARE(t->directory(), other.path());
}

// Two programs of one name never write the same files: the second is
// refused with a red line naming both, and a program sends only the script
// it compiled itself.
void TestProgramTable::programsOfOneNameNeverShareFiles()
{
    QTemporaryDir dir, elsewhere;
    ProgramView p;
    MyTableWidget *a = p.newProgram("twin", 1);
    p.cell(a, 0, 0)->setCommandCode(0x0201);
    a->item(0, 2)->setText("10");
    // Save, Compile and Download act on the current tab, so each step in this test first brings
    // the right program to the front.
    p.tabs->setCurrentIndex(0);
    p.saveDirectory = dir.path();
    p.click("pbSaveFile");
    p.click("pbTranslateFile");
    // Kept as they are now; every later step by another program is measured against these two
    // copies.
    const QByteArray fileOfA = contents(dir.filePath("twin.tqd"));
    const QByteArray scriptOfA = contents(dir.filePath("twin.elo"));
    QCOMPARE(a->scriptFile(), dir.filePath("twin.elo"));

    MyTableWidget *b = p.newProgram("twin", 1);
    p.cell(b, 0, 0)->setCommandCode(0x0201);
    // A value other than A's "10", so that the two compiled scripts differ and a mix-up would be
    // noticed.
    b->item(0, 2)->setText("-250");
    p.tabs->setCurrentIndex(1);
    p.messages.clear();
    p.click("pbSaveFile");
    const QString filePath = dir.filePath("twin.tqd");
    // Tabs are counted from 1 in messages, so index 0 is "Tab 1". View and tab are both named, as
    // the program names alone would read the same.
    QCOMPARE(p.messageTexts(), QStringList{QString::fromUtf8("Save Refused, File Path：%1 Is The File Of Program twin "
                                                             "(Tab 1 Of TQD2810-0), Not Of Program twin (Tab 2 Of "
                                                             "TQD2810-0)")
                                               .arg(filePath)});
    QCOMPARE(p.messages.first().color, Red);
    QCOMPARE(contents(filePath), fileOfA);
    QCOMPARE(b->directory(), QString());

    // The same file opened again: neither its Compile (which saves first)
    // nor its Download may touch A's files.
    p.openFile = filePath;
    // Opening the file a second time is allowed, as tab 3; only writing to it is refused, because
    // tab 1 holds it first.
    p.click("pbOpenFile");
    p.tabs->setCurrentIndex(2);
    p.messages.clear();
    p.click("pbTranslateFile");
    // twin.elo is there in the folder, but this program did not compile it, so Download refuses
    // instead of sending A's script.
    p.click("pbDownloadFile");
    QCOMPARE(p.messageTexts(), (QStringList{QString::fromUtf8("Save Refused, File Path：%1 Is The File Of Program twin "
                                                              "(Tab 1 Of TQD2810-0), Not Of Program twin (Tab 3 Of "
                                                              "TQD2810-0)")
                                                .arg(filePath),
                                            "File Didn't Compile, Can't Download"}));
    QCOMPARE(contents(dir.filePath("twin.elo")), scriptOfA);

    // B saved and compiled in a folder of its own is fine; A's compile is
    // still A's.
    p.tabs->setCurrentIndex(1);
    p.saveDirectory = elsewhere.path();
    p.click("pbSaveFile");
    p.click("pbTranslateFile");
    QCOMPARE(b->scriptFile(), elsewhere.filePath("twin.elo"));
    QCOMPARE(contents(dir.filePath("twin.elo")), scriptOfA);
    QVERIFY(contents(elsewhere.filePath("twin.elo")) != scriptOfA);

    // Another controller's view holds no exception (its questions replace
    // this view's, so it comes last).
    ProgramView second;
    // Renamed because the constructor gives each view the name "TQD2810-0", and the message has to
    // tell the two apart.
    second.view.setObjectName("TQD2810-1");
    second.view.createNewFile("twin");
    second.saveDirectory = dir.path();
    second.click("pbSaveFile");
    // value(0) gives an empty string if no message came, so the check then fails with a report
    // instead of reading past the end of the list.
    QVERIFY2(second.messageTexts().value(0).contains("Is The File Of Program twin (Tab 1 Of TQD2810-0), Not Of "
                                                     "Program twin (Tab 1 Of TQD2810-1)"),
             qPrintable(second.messageTexts().value(0)));

    // Closing A (and its second tab) frees its files; B may then save over
    // them, asked first.
    emit p.tabs->tabCloseRequested(2);
    // The higher index had to go first: closing tab 0 moves the others down, and index 2 would no
    // longer exist. Both programs are unchanged, so neither close asks, and B is left at index 0.
    emit p.tabs->tabCloseRequested(0);
    // The answer is given on the second view although the first one saves: its hooks were
    // installed last and now answer the questions of both.
    second.replaceAnswer = true;
    p.tabs->setCurrentIndex(0);
    p.view.saveCurrentFile(dir.path());
    QCOMPARE(b->directory(), dir.path());
    QCOMPARE(second.questions.last(), "replace " + filePath);
}

// The longest name New takes, 200 bytes (a Chinese character counts three),
// names both files: the program is saved and compiled under it.
void TestProgramTable::longNamesSaveAndCompile()
{
    QTemporaryDir dir;
    ProgramView p;
    // 66 Chinese characters at three bytes each and two letters make 198 + 2 = 200 bytes, exactly
    // the limit.
    const QString name = QString(66, QChar(0x4e00)) + "nn";
    QCOMPARE(name.toUtf8().size(), ProgramFile::MaxNameBytes);
    p.newProgram(name, 2);
    p.saveDirectory = dir.path();
    p.click("pbSaveFile");
    p.click("pbTranslateFile");
    QCOMPARE(p.messageTexts(), (QStringList{QString::fromUtf8("Save Success, File Path：") + dir.filePath(name + ".tqd"),
                                            "Compile Success, Please Download"}));
    // Hidden files are listed too, so anything left over from saving or compiling would show up
    // here. QDir sorts by name, which puts ".elo" before ".tqd".
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{name + ".elo", name + ".tqd"}));
}

// ---------------------------------------------------------------- end to end

void TestProgramTable::tabsClosedDuringTheQuestionAreFollowed()
{
    // While the operator is asked about "b", the tab before it goes: the
    // tab that closes is still "b", and "c" after it stays.
    ProgramView p;
    p.newProgram("a");
    // Only "b" is changed, so "b" is the only tab that brings up the question.
    p.newProgram("b")->insertEmptyRow(0);
    p.newProgram("c");
    const ScopedHook<decltype(TQD2810View::askSaveOnClose)> question(
        TQD2810View::askSaveOnClose, [&p](QWidget *, const QString &) {
            // Closes a tab from inside the question about another one. "a" is unchanged and goes
            // without asking, so this lambda is not entered again. "b" then stands at index 0, and
            // closing the remembered index 1 would take "c" instead.
            p.view.removeFileTab(0);
            return QMessageBox::Discard;
        });
    p.view.removeFileTab(1);
    QCOMPARE(p.tabs->count(), 1);
    QCOMPARE(p.table(0)->programName(), QString("c"));
}

void TestProgramTable::programThroughTheView()
{
    QTemporaryDir dir;
    ProgramView p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.view));

    // New program through the dialog.
    p.click("pbNewFile");
    NewFile *newFile = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<NewFile *>(w))
            newFile = candidate;
    QVERIFY(newFile);
    newFile->findChild<QLineEdit *>("leFileName")->setText("e2e");
    newFile->findChild<QPushButton *>("pbConfirm")->click();
    QCOMPARE(p.tabs->count(), 1);
    MyTableWidget *t = p.view.currentProgram();
    QVERIFY(t);

    // Three rows; commands picked with the chooser over the Func cells.
    for (int i = 0; i < 3; ++i)
        p.click("pbNewLine");
    // Indexes into the catalogue: 5 is code 0x0201 and 18 is 0x0303.
    const int picks[] = {5, 0, 18}; // Start Single Rel, none, Jump
    for (int r = 0; r < 3; ++r) {
        // Entry 0 is where the chooser opens, so picking it would change nothing and leave the
        // chooser on screen; the row just stays as NewLine made it.
        if (!picks[r])
            continue;
        const QRect rect = t->visualItemRect(t->item(r, 0));
        doubleClick(t->viewport(), Qt::LeftButton, rect.center());
        QComboBox *chooser = p.cell(t, r, 0)->chooser();
        QVERIFY(chooser && chooser->isVisible());
        chooser->setCurrentIndex(picks[r]);
        QVERIFY(!chooser->isVisible());
        // The double click opened the inline editor as well, and picking a command does not close
        // it. Escape drops it without writing its text into the cell.
        if (QLineEdit *editor = openEditor(t))
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    // One list for each row, starting at Para1, hence the k + 1 below. The last list holds only
    // the jump target "0"; the other cells of that row stay empty.
    const QStringList texts[] = {{"1", "10.5", "20", "200", "first move"}, {"", "", "", "", "pause here"}, {"0"}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < texts[r].size(); ++k)
            t->item(r, k + 1)->setText(texts[r].at(k));
    // Taken before the table is closed, as the copy that the reopened program is compared with.
    const ProgramRows made = t->rows();
    QCOMPARE(made.at(0).code, uint16_t(0x0201));
    QCOMPARE(made.at(1).code, uint16_t(0));
    QCOMPARE(made.at(2).code, uint16_t(0x0303));

    // Save, close (no question: saved), open.
    p.saveDirectory = dir.path();
    p.click("pbSaveFile");
    // The default answer is Cancel, so the tab could not close if the program still counted as
    // changed after Save.
    emit p.tabs->tabCloseRequested(0);
    QCOMPARE(p.tabs->count(), 0);
    QVERIFY(!p.questions.contains("close e2e"));
    p.openFile = dir.filePath("e2e.tqd");
    p.click("pbOpenFile");

    QCOMPARE(p.tabs->count(), 1);
    MyTableWidget *opened = p.view.currentProgram();
    QVERIFY(opened);
    QCOMPARE(opened->programName(), QString("e2e"));
    QCOMPARE(p.tabs->tabText(0), QString("e2e"));
    QCOMPARE(opened->directory(), dir.path());
    // Rows compare code and texts, not what the Func cell shows: row 1 was empty there when made
    // and reads "---" after opening, yet both have code 0 and the rows are equal.
    QCOMPARE(opened->rows(), made);
    QCOMPARE(opened->item(0, 0)->text(), nameOf(0x0201));
    QCOMPARE(opened->item(1, 0)->text(), QString("---"));
    QCOMPARE(opened->item(2, 0)->text(), nameOf(0x0303));
    QCOMPARE(p.messageTexts(),
             (QStringList{QString::fromUtf8("Save Success, File Path：%1/e2e.tqd").arg(dir.path()), "Open File Success"}));
}

// Provides main with a QApplication, which the widgets need. The class with Q_OBJECT stands in a
// source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestProgramTable)
#include "tst_programtable.moc"
