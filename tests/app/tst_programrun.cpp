// Compiling a program in the operation view, downloading it into the
// controller, and starting, stopping and deleting it there: the messages,
// the files beside each other, and what reaches the simulated controller.
#include "mytablewidget.h"
#include "programcompiler.h"
#include "programfile.h"
#include "scopedhook.h"
#include "viewfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

namespace {

struct Message {
    QString text;
    QColor color;
};

const QColor black(0, 0, 0, 255);
const QColor red(255, 0, 0, 255);

ProgramRow row(uint16_t code, const QString &p1 = {}, const QString &p2 = {}, const QString &p3 = {},
               const QString &p4 = {})
{
    ProgramRow r;
    r.code = code;
    r.texts = {p1, p2, p3, p4, QString()};
    return r;
}

// X moves 5 units and the program waits for it, then ends.
const ProgramRows shortMove{row(0x0201, "0", "5", "20", "200"), row(0x0302), row(0x0307)};
// X moves 500 units at 10 per second: it runs until stopped.
const ProgramRows longMove{row(0x0201, "0", "500", "10", "100"), row(0x0302), row(0x0307)};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The operation view (with or without a simulated controller), the
// messages it emits for the print dock and the controller mode it reports.
class RunView : public ViewFixture {
public:
    bool start(const QStringList &simArgs = {})
    {
        if (!open(0, simArgs))
            return false;
        watch();
        return true;
    }
    void startDetached()
    {
        view = std::make_unique<TQD2810View>();
        view->initView();
        watch();
    }

    // A new program tab named `name`, made current, holding `rows`.
    MyTableWidget *newProgram(const QString &name, const ProgramRows &rows = {})
    {
        QMetaObject::invokeMethod(view.get(), "createNewFile", Q_ARG(QString, name));
        QTabWidget *tabs = widget<QTabWidget>("programTab");
        tabs->setCurrentIndex(tabs->count() - 1);
        MyTableWidget *program = tabs->currentWidget()->findChild<MyTableWidget *>();
        program->setRows(rows);
        return program;
    }
    // A program saved into `dir` (written flag 1), as "Save" leaves it.
    MyTableWidget *savedProgram(const QString &dir, const QString &name, const ProgramRows &rows)
    {
        MyTableWidget *program = newProgram(name, rows);
        QMetaObject::invokeMethod(view.get(), "saveCurrentFile", Q_ARG(QString, dir));
        return program;
    }
    // A program compiled in `dir`, its messages forgotten.
    MyTableWidget *compiledProgram(const QString &dir, const QString &name, const ProgramRows &rows)
    {
        MyTableWidget *program = savedProgram(dir, name, rows);
        button("pbTranslateFile")->click();
        messages.clear();
        return program;
    }

    QComboBox *fileList() const { return widget<QComboBox>("cbFileList"); }
    bool listed(const QString &name) const { return fileList()->findText(name) >= 0; }
    bool select(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return listed(name); }, 5000))
            return false;
        fileList()->setCurrentIndex(fileList()->findText(name));
        return true;
    }

    QStringList texts() const
    {
        QStringList list;
        for (const Message &m : messages)
            list << m.text;
        return list;
    }

    QList<Message> messages;
    int mode = 0; // machine_run_status of the last status summary

    // The operator's answers to the view's questions, and the questions.
    QStringList questions;
    bool deleteAnswer = true;
    TQD2810View::StaleScriptAnswer staleAnswer = TQD2810View::StaleScriptAnswer::Cancel;
    ScopedHook<decltype(TQD2810View::askDeleteStored)> deleteHook{
        TQD2810View::askDeleteStored, [this](QWidget *, const QString &program, const QString &device) {
            questions << "delete " + program + " from " + device;
            return deleteAnswer;
        }};
    ScopedHook<decltype(TQD2810View::askStaleDownload)> staleHook{
        TQD2810View::askStaleDownload, [this](QWidget *, const QString &program) {
            questions << "stale " + program;
            return staleAnswer;
        }};

private:
    void watch()
    {
        QObject::connect(view.get(), &TQD2810View::debugMessage,
                         [this](const QString &text, const QColor &color) { messages.append({text, color}); });
        QObject::connect(view.get(), &TQD2810View::status,
                         [this](const QString &, int, int deviceStatus, int, int, int) { mode = deviceStatus; });
    }
};

} // namespace

class TestProgramRun : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
    }

    void compileWithoutProgramDoesNothing()
    {
        RunView v;
        v.startDetached();
        v.button("pbTranslateFile")->click();
        QVERIFY(v.messages.isEmpty());
    }

    void compileOfNeverSavedProgramIsRefused()
    {
        RunView v;
        v.startDetached();
        MyTableWidget *program = v.newProgram("fresh", shortMove);
        v.button("pbTranslateFile")->click();
        QCOMPARE(v.texts(), QStringList{"File Not Save, Save And Compile"});
        QCOMPARE(v.messages.first().color, black);
        QCOMPARE(program->written(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    // An opened program is saved into its own directory before its first
    // compile; a later compile after edits rewrites only the script.
    void openedProgramIsSavedBesideItsScript()
    {
        const QString programDir = dir.filePath("programs");
        QVERIFY(QDir().mkpath(programDir));
        const QString programPath = programDir + "/square.tqd";
        QVERIFY(ProgramFile::save(programPath, shortMove));

        RunView v;
        v.startDetached();
        QVERIFY(v.view->openProgram(programPath));
        MyTableWidget *program = v.view->currentProgram();
        QVERIFY(program);
        QCOMPARE(program->written(), 0);
        // An edit before the first compile goes into the program file too.
        program->item(0, 2)->setText("7.5");
        v.messages.clear();

        v.button("pbTranslateFile")->click();
        QCOMPARE(v.texts(), (QStringList{"Save Success, File Path：" + programPath, "Compile Success, Please Download"}));
        QCOMPARE(v.messages.last().color, black);
        QCOMPARE(program->written(), 1);
        QCOMPARE(QDir(programDir).entryList(QDir::Files), (QStringList{"square.elo", "square.tqd"}));
        const ProgramRows firstRows = program->rows();
        QCOMPARE(firstRows.at(0).parameter(1), QString("7.5"));
        QCOMPARE(readFile(programDir + "/square.elo"), ProgramCompiler::compile(firstRows));
        const QByteArray programFile = readFile(programPath);
        QCOMPARE(programFile, ProgramFile::write(firstRows));

        // Edit and compile again: the script follows, the program file stays.
        program->item(0, 2)->setText("-3");
        program->insertEmptyRow(3);
        v.messages.clear();
        v.button("pbTranslateFile")->click();
        QCOMPARE(v.texts(), QStringList{"Compile Success, Please Download"});
        QCOMPARE(readFile(programDir + "/square.elo"), ProgramCompiler::compile(program->rows()));
        QCOMPARE(readFile(programDir + "/square.elo").size(), 4 * ProgramCompiler::RecordBytes);
        QCOMPARE(readFile(programPath), programFile);
        QCOMPARE(QDir(programDir).entryList(QDir::Files), (QStringList{"square.elo", "square.tqd"}));
    }

    void savedProgramWithoutRowsGivesEmptyScript()
    {
        RunView v;
        v.startDetached();
        v.savedProgram(dir.path(), "empty", {});
        v.messages.clear();
        v.button("pbTranslateFile")->click();
        QCOMPARE(v.texts(), QStringList{"Compile Success, Please Download"});
        QVERIFY(QFileInfo::exists(dir.filePath("empty.elo")));
        QCOMPARE(QFileInfo(dir.filePath("empty.elo")).size(), 0);
    }

    // A compile that cannot write says so in red and leaves the earlier
    // script whole, never cut short.
    void failedCompileKeepsEarlierScript()
    {
        RunView v;
        v.startDetached();
        MyTableWidget *program = v.compiledProgram(dir.path(), "keep", shortMove);
        const QString script = dir.filePath("keep.elo");
        const QByteArray before = readFile(script);
        QCOMPARE(before.size(), 60);

        ProgramRows longer = shortMove;
        longer << row(0x0301, "100") << row(0x0307);
        program->setRows(longer);
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 50; // the disk "fills up" after 50 bytes
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        v.button("pbTranslateFile")->click();
        setrlimit(RLIMIT_FSIZE, &saved);

        // The system's own reason (a full disk gives "No space left on device").
        QCOMPARE(v.texts(), QStringList{"Compile Fail, File Path：" + script + ", File too large"});
        QCOMPARE(v.messages.first().color, red);
        QCOMPARE(readFile(script), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"keep.elo", "keep.tqd"}));

        // The directory is gone: the same message, and no file appears.
        QVERIFY(QDir(dir.path()).removeRecursively());
        v.messages.clear();
        v.button("pbTranslateFile")->click();
        QCOMPARE(v.messages.size(), 1);
        QVERIFY(v.messages.first().text.startsWith("Compile Fail, File Path：" + script));
        QVERIFY(!QFileInfo::exists(script));
    }

    // A program of 10,000 rows with four texts per row that are no numbers:
    // the first 100 warnings and one line for the other 39,900.
    void manyWarningsAreSummarised()
    {
        RunView v;
        v.startDetached();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        v.savedProgram(dir.path(), "noisy", ProgramRows(10000, row(0x0306, "a", "b", "c", "d")));
        v.messages.clear();
        v.button("pbTranslateFile")->click();
        QCOMPARE(v.messages.size(), 102);
        QCOMPARE(v.messages.at(99).text,
                 QString("Row 24, Para4: \"d\" is not a whole number in the controller's range; the controller "
                         "gets 0"));
        QCOMPARE(v.messages.at(100).text, QString("and 39,900 more warnings; the first 100 are shown"));
        QCOMPARE(v.messages.at(100).color, QColor(255, 140, 0));
        QCOMPARE(v.texts().last(), QString("Compile Success, Please Download"));
    }

    void downloadRefusedBeforeTheLibrary()
    {
        RunView v;
        v.startDetached(); // no controller: the refusals need none
        v.button("pbDownloadFile")->click();
        QCOMPARE(v.texts(), QStringList{"No File Choose, Can't Download"});

        v.messages.clear();
        v.newProgram("fresh", shortMove);
        v.button("pbDownloadFile")->click();
        QCOMPARE(v.texts(), QStringList{"File Didn't Compile, Can't Download"});

        QVERIFY(ProgramFile::save(dir.filePath("opened.tqd"), shortMove));
        QVERIFY(v.view->openProgram(dir.filePath("opened.tqd")));
        v.widget<QTabWidget>("programTab")->setCurrentIndex(1);
        v.messages.clear();
        v.button("pbDownloadFile")->click();
        QCOMPARE(v.texts(), QStringList{"File Didn't Compile, Can't Download"});
        for (const Message &m : v.messages)
            QCOMPARE(m.color, black);

        // Compiled, but no controller attached: nothing is shown.
        v.button("pbTranslateFile")->click();
        v.messages.clear();
        v.button("pbDownloadFile")->click();
        QVERIFY(v.messages.isEmpty());
    }

    // The whole road: compile, download, see it listed, select it, start it,
    // watch X move and the mode return to manual, delete it.
    void downloadStartAndDelete()
    {
        RunView v;
        QVERIFY(v.start());
        v.compiledProgram(dir.path(), "square", shortMove);
        QCOMPARE(v.texts(), QStringList{});

        const auto sent = v.requestsDuring([&] { v.button("pbDownloadFile")->click(); });
        QCOMPARE(sent, QList<QByteArray>{"download kind=2 name=square.elo bytes=60"});
        QCOMPARE(v.texts(), QStringList{"Download Success"});
        QCOMPARE(v.messages.first().color, black);
        QVERIFY(v.select("square.elo"));

        QCOMPARE(v.requestsDuring([&] { v.button("pbStartAutoRun")->click(); }),
                 QList<QByteArray>{"start-auto name=square.elo"});
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 2, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(v.number("leXRealSpeed") > 0, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 1, 5000);
        QCOMPARE(v.number("leXRealPos"), 5.0);
        QCOMPARE(v.texts(), QStringList{"Download Success"}); // Start shows nothing when it works

        // Del asks first, naming the program and the controller; a No
        // sends nothing and the program stays stored.
        v.deleteAnswer = false;
        QCOMPARE(v.requestsDuring([&] { v.button("pbCloseFile")->click(); }), QList<QByteArray>{});
        QCOMPARE(v.questions, QStringList{"delete square.elo from TQD2810-0"});
        QCOMPARE(v.texts().last(), QString("Delete Cancelled: square.elo Stays On TQD2810-0"));
        QVERIFY(v.waitForPolls(2));
        QVERIFY(v.listed("square.elo"));

        v.deleteAnswer = true;
        v.messages.clear();
        QCOMPARE(v.requestsDuring([&] { v.button("pbCloseFile")->click(); }),
                 QList<QByteArray>{"delete-script name=square.elo"});
        QTRY_VERIFY_WITH_TIMEOUT(!v.listed("square.elo"), 2000);
        QCOMPARE(v.texts(), QStringList{});
        QCOMPARE(v.questions.size(), 2);
    }

    // A program changed since its compile says so in its tab's title, and
    // Download asks what to send: the rows as they are (compiled now), the
    // older script, or nothing.
    void staleScriptIsMarkedAndAsked_data()
    {
        QTest::addColumn<int>("answer"); // TQD2810View::StaleScriptAnswer
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("markAfter");
        using A = TQD2810View::StaleScriptAnswer;
        QTest::newRow("compile and download")
            << int(A::CompileAndDownload) << QList<QByteArray>{"download kind=2 name=grown.elo bytes=80"}
            << QStringList{"Compile Success, Please Download", "Download Success"} << false;
        QTest::newRow("the older script") << int(A::DownloadOlder)
                                          << QList<QByteArray>{"download kind=2 name=grown.elo bytes=60"}
                                          << QStringList{"Download Success"} << true;
        QTest::newRow("cancel") << int(A::Cancel) << QList<QByteArray>{}
                                << QStringList{"Download Cancelled: Program grown Changed Since Its Last Compile"}
                                << true;
    }
    void staleScriptIsMarkedAndAsked()
    {
        QFETCH(int, answer);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(QStringList, texts);
        QFETCH(bool, markAfter);

        RunView v;
        QVERIFY(v.start());
        MyTableWidget *program = v.compiledProgram(dir.path(), "grown", shortMove);
        QTabWidget *tabs = v.widget<QTabWidget>("programTab");
        QCOMPARE(tabs->tabText(0), QString("grown"));

        // An edit marks the tab; undoing it back to the compiled rows does not.
        program->insertEmptyRow(0);
        QCOMPARE(tabs->tabText(0), QString("grown (changed since compile)"));
        program->undoStack()->undo();
        QCOMPARE(tabs->tabText(0), QString("grown"));
        QCOMPARE(v.requestsDuring([&] { v.button("pbDownloadFile")->click(); }),
                 QList<QByteArray>{"download kind=2 name=grown.elo bytes=60"});
        QVERIFY(v.questions.isEmpty());

        program->insertEmptyRow(3);
        v.messages.clear();
        v.staleAnswer = TQD2810View::StaleScriptAnswer(answer);
        QCOMPARE(v.requestsDuring([&] { v.button("pbDownloadFile")->click(); }), sent);
        QCOMPARE(v.questions, QStringList{"stale grown"});
        QCOMPARE(v.texts(), texts);
        QCOMPARE(tabs->tabText(0), markAfter ? QString("grown (changed since compile)") : QString("grown"));
        QCOMPARE(program->programName(), QString("grown"));
    }

    // Two programs of one name: each compiles into a folder of its own (the
    // second may not write over the first's files), and Download sends the
    // script of the program in front.
    void downloadSendsTheScriptOfTheProgramInFront()
    {
        const QString otherDir = dir.filePath("other");
        QVERIFY(QDir().mkpath(otherDir));
        RunView v;
        QVERIFY(v.start());
        MyTableWidget *a = v.compiledProgram(dir.path(), "twin", {row(0x0201, "0", "10", "20", "200"), row(0x0302)});
        MyTableWidget *b = v.savedProgram(dir.path(), "twin", {row(0x0201, "0", "-250", "100", "1000"), row(0x0302)});
        QCOMPARE(b->directory(), QString());
        QVERIFY(v.texts().first().startsWith("Save Refused, File Path：" + dir.filePath("twin.tqd")));
        v.view->saveCurrentFile(otherDir);
        v.button("pbTranslateFile")->click();
        QCOMPARE(b->scriptFile(), otherDir + "/twin.elo");

        QTabWidget *tabs = v.widget<QTabWidget>("programTab");
        tabs->setCurrentIndex(tabs->indexOf(a->parentWidget()));
        v.messages.clear();
        v.button("pbDownloadFile")->click();
        QTRY_COMPARE_WITH_TIMEOUT(v.texts(), QStringList{"Download Success"}, 5000);
        QVERIFY(v.select("twin.elo"));
        v.button("pbStartAutoRun")->click();
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 2, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 1, 5000);
        QCOMPARE(v.number("leXRealPos"), 10.0);
    }

    // Names stored by another tool that are not UTF-8 and decode alike: the
    // list shows each with its bytes marked, and Start and Del send back the
    // bytes of the entry chosen.
    void foreignNamesAreUsedByTheirBytes()
    {
        RunView v;
        QVERIFY(v.start());
        const QByteArray script = ProgramCompiler::compile(shortMove);
        for (const QByteArray &name : {QByteArray("a\xff.elo"), QByteArray("a\xfe.elo")}) {
            // Such names cannot pass through a QString: the file is made and
            // removed by its bytes.
            const QByteArray path = QFile::encodeName(dir.path()) + "/" + name;
            FILE *file = std::fopen(path.constData(), "wb");
            QVERIFY(file);
            QCOMPARE(std::fwrite(script.constData(), 1, std::size_t(script.size()), file), std::size_t(script.size()));
            std::fclose(file);
            QCOMPARE(v.controller.Download_File(v.id, path.constData(), 2), 0);
            std::remove(path.constData());
        }
        QVERIFY(v.select("a\\xFE.elo"));
        QCOMPARE(v.fileList()->itemText(0), QString("a\\xFF.elo"));
        QCOMPARE(v.fileList()->count(), 2);

        v.button("pbStartAutoRun")->click();
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 2, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 1, 5000); // ran to its end
        QCOMPARE(v.number("leXRealPos"), 5.0);
        v.button("pbCloseFile")->click();
        QVERIFY2(v.messages.isEmpty(), qPrintable(v.texts().join('\n')));
        QTRY_COMPARE_WITH_TIMEOUT(v.fileList()->count(), 1, 2000);
        QCOMPARE(v.fileList()->itemData(0).toByteArray(), QByteArray("a\xff.elo"));
        machine_status status{};
        QVERIFY(v.controller.Get_Machine_Status(v.id, &status) > 0);
        QCOMPARE(QByteArray(status.file_name[0]), QByteArray("a\xff.elo"));
        QCOMPARE(QByteArray(status.file_name[1]), QByteArray());
    }

    void stopWhileRunning()
    {
        RunView v;
        QVERIFY(v.start());
        v.compiledProgram(dir.path(), "long", longMove);
        v.button("pbDownloadFile")->click();
        QVERIFY(v.select("long.elo"));
        v.button("pbStartAutoRun")->click();
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 2, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(v.number("leXRealSpeed") > 0, 2000);

        QCOMPARE(v.requestsDuring([&] { v.button("pbStopAutoRun")->click(); }), QList<QByteArray>{"stop-auto"});
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 1, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(v.number("leXRealSpeed"), 0.0, 3000);
        QVERIFY(v.number("leXRealPos") < 100);
        QCOMPARE(v.texts(), QStringList{"Download Success"});

        // Stop with nothing running still reaches the controller, silently.
        QCOMPARE(v.requestsDuring([&] { v.button("pbStopAutoRun")->click(); }), QList<QByteArray>{"stop-auto"});
        QCOMPARE(v.texts(), QStringList{"Download Success"});
    }

    void startAndDeleteWithEmptyListSendNothing()
    {
        RunView v;
        QVERIFY(v.start());
        QCOMPARE(v.fileList()->count(), 0);
        QCOMPARE(v.requestsDuring([&] {
            v.button("pbStartAutoRun")->click();
            v.button("pbCloseFile")->click();
        }),
                 QList<QByteArray>{});
        QVERIFY(v.messages.isEmpty());
    }

    // A refused start or delete leaves the controller otherwise than the
    // operator asked: the print dock says so, in red, with the code.
    void refusedStartAndDeleteAreShown()
    {
        RunView v;
        QVERIFY(v.start({"--refuse", "start-auto=-15", "--refuse", "delete-script=-14"}));
        v.compiledProgram(dir.path(), "square", shortMove);
        v.button("pbDownloadFile")->click();
        QVERIFY(v.select("square.elo"));
        v.messages.clear();
        v.button("pbStartAutoRun")->click();
        v.button("pbCloseFile")->click();
        QVERIFY(v.waitForAnswers());
        QCOMPARE(v.texts(), (QStringList{"Start Fail, Err Code：-15", "Delete Fail, Err Code：-14"}));
        for (const Message &m : v.messages)
            QCOMPARE(m.color, red);
        QCOMPARE(v.mode, 1);
    }

    void refusedStopIsShown()
    {
        RunView v;
        QVERIFY(v.start({"--refuse", "stop-auto=-7"}));
        v.button("pbStopAutoRun")->click();
        QVERIFY(v.waitForAnswers());
        // Refused, the stop is owed until a record shows no program running
        // (none is: the next record settles it).
        QTRY_COMPARE_WITH_TIMEOUT(v.texts().size(), 2, 3000);
        QVERIFY2(v.texts().at(0).endsWith(": stop of program not delivered, Stop_Auto_Run answered -7 "
                                          "(TQD_ERR_LINK_LOST): the link to the controller is lost"),
                 qPrintable(v.texts().at(0)));
        QCOMPARE(v.messages.first().color, red);
        QVERIFY2(v.texts().at(1).endsWith(": stop of program arrived"), qPrintable(v.texts().at(1)));
    }

    // What the download reports, whatever the library or the controller
    // answers: the code unchanged, with its sign.
    void downloadOutcome_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("compile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // empty: nothing stored

        QTest::newRow("stored") << QStringList{} << "prog" << 3 << true << "Download Success" << "prog.elo";
        QTest::newRow("controller refuses")
            << QStringList{"--refuse", "download=-12"} << "prog" << 3 << true << "Download Fail, Err Code：-12"
            << "";
        // Whatever script lies beside the program file under its name may be
        // another program's: only a script this program compiled goes.
        QTest::newRow("saved, never compiled")
            << QStringList{} << "prog" << 3 << false << "File Didn't Compile, Can't Download" << "";
        // UTF-8: three bytes per character; the stored name holds at most 29.
        QTest::newRow("stored name of 29 bytes")
            << QStringList{} << QString::fromUtf8("一二三四五六七八a") << 3 << true << "Download Success"
            << QString::fromUtf8("一二三四五六七八a.elo");
        QTest::newRow("stored name of 31 bytes")
            << QStringList{} << QString::fromUtf8("一二三四五六七八九") << 3 << true
            << "Download Fail, Err Code：-13" << "";
        QTest::newRow("program over 10,000 rows")
            << QStringList{} << "huge" << 10001 << true << "Download Fail, Err Code：-11" << "";
    }
    void downloadOutcome()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(bool, compile);
        QFETCH(QString, message);
        QFETCH(QString, stored);

        RunView v;
        QVERIFY(v.start(simArgs));
        ProgramRows program;
        for (int i = 0; i < rows; ++i)
            program << row(0x0301, "1");
        if (compile) {
            v.compiledProgram(dir.path(), name, program);
        } else {
            v.savedProgram(dir.path(), name, program);
            // Another program's script under the same name, left there.
            QVERIFY(ProgramCompiler::compileToFile({row(0x0201, "0", "-250")}, dir.filePath(name + ".elo")));
        }
        v.messages.clear();
        v.button("pbDownloadFile")->click();
        QVERIFY(v.waitForAnswers());
        QCOMPARE(v.texts(), QStringList{message});
        QCOMPARE(v.messages.first().color, black);
        if (!stored.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(v.listed(stored), 2000);
        QVERIFY(v.waitForPolls(2)); // two refreshes: nothing else turns up
        QCOMPARE(v.fileList()->count(), stored.isEmpty() ? 0 : 1);
    }

    // A program saved in a directory and under a name with Chinese
    // characters is downloaded under that name, started and deleted.
    void chineseNamesDownloadStartAndDelete()
    {
        const QString programDir = dir.filePath(QString::fromUtf8("程序目录"));
        QVERIFY(QDir().mkpath(programDir));
        const QString name = QString::fromUtf8("测试程序");
        const QString storedName = name + ".elo";

        RunView v;
        QVERIFY(v.start());
        v.compiledProgram(programDir, name, shortMove);
        QVERIFY(QFileInfo::exists(programDir + "/" + storedName));
        QCOMPARE(v.requestsDuring([&] { v.button("pbDownloadFile")->click(); }),
                 QList<QByteArray>{"download kind=2 name=" + storedName.toUtf8() + " bytes=60"});
        QCOMPARE(v.texts(), QStringList{"Download Success"});
        QVERIFY(v.select(storedName));

        QCOMPARE(v.requestsDuring([&] { v.button("pbStartAutoRun")->click(); }),
                 QList<QByteArray>{"start-auto name=" + storedName.toUtf8()});
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 2, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(v.mode, 1, 5000);
        QCOMPARE(v.number("leXRealPos"), 5.0);

        QCOMPARE(v.requestsDuring([&] { v.button("pbCloseFile")->click(); }),
                 QList<QByteArray>{"delete-script name=" + storedName.toUtf8()});
        QTRY_VERIFY_WITH_TIMEOUT(!v.listed(storedName), 2000);
        QCOMPARE(v.texts(), QStringList{"Download Success"});
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestProgramRun)
#include "tst_programrun.moc"
