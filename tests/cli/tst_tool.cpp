// The tool as an integrator runs it: a real process against simulators over
// loopback. Its lines and exit codes, the bytes it compiles, the dry run it
// reports, that its reading commands only read (the simulator's request
// log), the road of a program through a controller, parameter sets through
// JSON, and stopping several controllers at once.
#include "../library/libraryfixture.h"
#include "compilewarnings.h"
#include "dryrun.h"
#include "programcompiler.h"
#include "programfile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// What one run of the tool left behind. An exit code of -1 means that it did not start, did not
// finish in time or crashed, so a comparison with an expected code of 0 to 3 fails.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Splitting an empty text would give one empty line, so silence is handled apart and counts as
    // no lines.
    QList<QByteArray> outLines() const
    {
        return out.trimmed().isEmpty() ? QList<QByteArray>() : out.trimmed().split('\n');
    }
    // This suits runs that print one document. Text that is not a JSON object becomes an empty
    // object, and the checks on its fields then fail. Output with a document per line is parsed
    // line by line in the tests instead.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs the tool to its end and blocks meanwhile. The directory matters to tests that pass bare
// file names, since the tool then finds them there and repeats them unchanged in its messages.
Run tool(const QStringList &arguments, const QString &directory = QString())
{
    QProcess process;
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(QStringLiteral(TQD_TOOL_PATH), arguments);
    Run run;
    // False both when the minute has passed and when the program could not be started. The result
    // keeps its defaults in either case.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished();
        return run;
    }
    // After a crash exitCode() has no meaning, so it is replaced by -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A program file's text: the header, then one line per row.
QByteArray programText(const QList<QByteArray> &rows)
{
    // The row count in the header is taken from the list and so agrees with the rows. A test that
    // needs a wrong count has to write its text by hand, as checkLinesAndStrict() does.
    QByteArray text = "row;" + QByteArray::number(rows.size()) + ";device;TQD2810\r\n";
    for (const QByteArray &row : rows)
        text += row + "\r\n";
    return text;
}

// X moves 10 to the right, then OUT1 goes on and the program exits.
const QByteArray knownProgram = programText({"513;0;10;20;200;move;", "770;;;;;;", "1025;1;1;;;;", "775;;;;;;"});
// X moves 500 at 20 a second: it is still moving many seconds later.
const QByteArray slowProgram = programText({"513;0;500;20;200;slow;", "770;;;;;;", "775;;;;;;"});

// Rest alone does not prove that a move is over, because an axis also rests before it starts.
// Callers therefore check the position too or have seen the axis running first.
bool axisRests(const machine_status &s, int axis)
{
    return !(s.axis_status[axis] & TQD_AXIS_RUNNING);
}

} // namespace

// All tests share one temporary directory and one simulated controller, and Qt Test runs them in
// the order declared here. What a test changes on the controller stays for those after it, so
// programs are deleted and parameters put back at the end, and movement is measured from the
// position found.
class TestTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void usageAndExitCodes_data();
    void usageAndExitCodes();
    void checkLinesAndStrict();
    void compileWritesTheWorkbenchBytes();
    void dryRunOfAKnownProgram();
    void dryRunAndStatusFromAControllerOnlyRead();
    void dryRunDrawsThreeProjections();
    void programRoadThroughAController();
    void paramsThroughJson();
    void wrongParamFieldSendsNothing();
    void stopAllStopsEveryControllerAtOnce();
    void firmwareNeedsYes();
    void watchPrintsOneDocumentPerPoll();

private:
    QString file(const QString &name, const QByteArray &bytes);
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_controller.sim.port()); }
    // The simulator's request lines from output offset `from` on.
    QList<QByteArray> requestsSince(int from) const;

    QTemporaryDir m_files;
    // The test holds its own library connection through this object, beside the one that each tool
    // process opens. With it a test moves axes and watches the status without relying on the tool
    // it is checking.
    OpenedController m_controller{0};
};

void TestTool::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Without this option the simulator's output would have no request lines, and requestsSince()
    // would have nothing to find.
    QVERIFY(m_controller.start({QStringLiteral("--log-requests")}));
}

// Returns the full path, or an empty string when writing fails. Several tests write known.tqd,
// each with the same bytes, so their order does not matter.
QString TestTool::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

// Callers note the size of the output before they run the tool and pass it here, which leaves out
// what earlier steps sent. Other kinds of output lines are skipped.
QList<QByteArray> TestTool::requestsSince(int from) const
{
    QList<QByteArray> requests;
    for (const QByteArray &line : m_controller.sim.output().mid(from).split('\n'))
        if (line.startsWith("request "))
            requests << line.mid(8).trimmed();
    // The prefix "request " has 8 characters, so a line "request get-para" is returned as
    // "get-para".
    return requests;
}

// Exit code 2 stands for a wrong command line, 1 for a controller that refuses or is not reached,
// 3 for a file that cannot be used.
void TestTool::usageAndExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // a part of the one line on standard error

    const QString closed = QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort());
    QTest::newRow("unknown command") << QStringList{"jog"} << 2 << "no command \"jog\"";
    QTest::newRow("unknown option") << QStringList {"status", "127.0.0.1", "--fast"} << 2
                                    << "status: Unknown option 'fast'";
    QTest::newRow("missing argument") << QStringList{"start", "127.0.0.1"} << 2 << "start: missing arguments";
    QTest::newRow("port out of range") << QStringList{"list", "127.0.0.1:70000"} << 2 << "\"70000\" is not a port";
    // The tool's own parsing lets a host name through and the library then refuses it, which is
    // why this row expects a library error with the exit code of wrong usage.
    QTest::newRow("address the library refuses") << QStringList{"list", "localhost"} << 2
                                                 << "TQD_ERR_BAD_ADDRESS (-4): the address or port is not valid";
    // No test creates x.elo, yet the complaint is about the option: the number is checked before
    // the file is opened.
    QTest::newRow("time limit not a number")
        << QStringList {"dryrun", "x.elo", "--limit", "1,5"} << 2 << "--limit takes a number";
    QTest::newRow("controller not reached")
        << QStringList {"status", closed} << 1
        << "TQD2810_Open_Device failed: TQD_ERR_CONNECT (-5): nothing accepted the connection";
    QTest::newRow("file not readable") << QStringList{"check", "missing.tqd"} << 3 << "missing.tqd: ";
    // This file does not exist either. The result is 2 and not 3 because the name is judged before
    // any attempt to read.
    QTest::newRow("not a program file") << QStringList{"check", "notes.txt"} << 2 << "is not a program file (.tqd)";
}

void TestTool::usageAndExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const Run run = tool(arguments, m_files.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    // A single line feed, at the very end, means one complete line. Scripts can rely on that form
    // for every failure in the table.
    QVERIFY2(run.err.startsWith("tqd2810: ") && run.err.endsWith('\n') && run.err.count('\n') == 1, run.err);
    QVERIFY2(run.err.contains(error.toUtf8()), run.err);
}

void TestTool::checkLinesAndStrict()
{
    // Row 3: a letter where Jump's row goes; row 4: Sleep without its time.
    const QString bad = file("bad.tqd", programText({"513;0;10;20;200;;", "770;;;;;;", "1025;1;1;;;;", "771;abc;;;;;",
                                                     "769;;;;;;", "775;;;;;;"}));
    // Warnings alone do not fail a check. The same file gives 1 further down, once --strict is
    // added.
    const Run lenient = tool({"check", "bad.tqd"}, m_files.path());
    QCOMPARE(lenient.exitCode, 0);
    const QList<QByteArray> lines = lenient.outLines();
    QCOMPARE(lines.size(), 2);
    // Rows are counted from 0 without the header, so the fourth row, "771;abc", is reported as 3.
    QVERIFY2(lines[0].startsWith("bad.tqd:3:1: warning: ") && lines[0].contains("\"abc\""), lines[0]);
    QVERIFY2(lines[1].startsWith("bad.tqd:4:1: warning: ") && lines[1].contains("empty"), lines[1]);
    // The text is the workbench's own message.
    ProgramFile::ReadResult read;
    QVERIFY(ProgramFile::load(bad, &read));
    // Cuts off the place and the word "warning" and compares the rest with the message made
    // directly from the same rows.
    QCOMPARE(QString::fromUtf8(lines[0].mid(int(qstrlen("bad.tqd:3:1: warning: ")))),
             CompileWarnings::messages(read.rows).first());

    QCOMPARE(tool({"check", "bad.tqd", "--strict"}, m_files.path()).exitCode, 1);
    file("good.tqd", knownProgram);
    const Run clean = tool({"check", "good.tqd", "--strict"}, m_files.path());
    QCOMPARE(clean.exitCode, 0);
    // A file without warnings prints nothing at all, not even a word of success.
    QVERIFY(clean.out.isEmpty());

    const QJsonObject json = tool({"check", "bad.tqd", "--json"}, m_files.path()).json();
    QCOMPARE(json.value("version").toInt(), 1);
    const QJsonArray warnings = json.value("warnings").toArray();
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings[0].toObject().value("kind").toString(), QString("not-a-whole-number"));
    QCOMPARE(warnings[1].toObject().value("row").toInt(), 4);

    // A damaged file's shape is a warning too: the header announces 3 rows.
    file("short.tqd", "row;3;device;TQD2810\r\n775;;;;;;\r\n");
    // The header was written by hand to announce 3 rows where one follows. The warning concerns
    // the file as a whole, so its line has no row or column after the name.
    const Run damaged = tool({"check", "short.tqd", "--strict"}, m_files.path());
    QCOMPARE(damaged.exitCode, 1);
    QVERIFY2(damaged.out.startsWith("short.tqd: warning: "), damaged.out);
}

void TestTool::compileWritesTheWorkbenchBytes()
{
    const QString source = file("known.tqd", knownProgram);
    ProgramFile::ReadResult read;
    QVERIFY(ProgramFile::load(source, &read));
    // The expected bytes come from the same compiler code, called inside the test. What is proved
    // is that the tool writes them out unchanged, not that the script itself is right.
    const QByteArray expected = ProgramCompiler::compile(read.rows);

    // Without -o the script goes next to the source, under the same name with the ending .elo.
    const Run beside = tool({"compile", source});
    QCOMPARE(beside.exitCode, 0);
    QFile script(m_files.filePath("known.elo"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QCOMPARE(script.readAll(), expected);

    const QString chosen = m_files.filePath("chosen.elo");
    QCOMPARE(tool({"compile", source, "-o", chosen}).exitCode, 0);
    QFile other(chosen);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), expected);

    // A script that cannot be written is a file error, and writes nothing.
    const Run unwritable = tool({"compile", source, "-o", m_files.filePath("no/such/dir/x.elo")});
    // The missing directories are not created on the way, so no trace of the attempt remains.
    QCOMPARE(unwritable.exitCode, 3);
    QVERIFY(!QFile::exists(m_files.filePath("no/such/dir/x.elo")));
}

void TestTool::dryRunOfAKnownProgram()
{
    const QString source = file("known.tqd", knownProgram);
    ProgramFile::ReadResult read;
    QVERIFY(ProgramFile::load(source, &read));
    // The same model is run inside the test from a default start, so the tool's run time can be
    // compared with it and not with a fixed number.
    const DryRunResult model = DryRun::run(ProgramCompiler::compile(read.rows), DryRunStart{});

    const Run run = tool({"dryrun", source, "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = run.json();
    QCOMPARE(json.value("version").toInt(), 1);
    const QJsonObject ending = json.value("ending").toObject();
    QCOMPARE(ending.value("kind").toString(), QString("exit"));
    // Counted from 0, the Exit is row 3 of the four rows.
    QCOMPARE(ending.value("row").toInt(), 3);
    QCOMPARE(json.value("run_time").toDouble(), model.runTime);
    // Ten units at 20 a second take 0.5 s at full speed. Speeding up and slowing down make it
    // longer, but it has to stay below a second.
    QVERIFY(model.runTime > 0.5 && model.runTime < 1.0);
    const QJsonObject final = json.value("final_positions").toObject();
    QCOMPARE(final.value("x").toDouble(), 10.0);
    QCOMPARE(final.value("y").toDouble(), 0.0);
    const QJsonArray outputs = json.value("outputs").toArray();
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(outputs[0].toObject().value("output").toInt(), 1);
    QVERIFY(outputs[0].toObject().value("on").toBool());

    // The same for people, from the compiled script.
    QCOMPARE(tool({"compile", source}).exitCode, 0);
    // The compiled script is read here, not the source, and it must still lead back to the same
    // row numbers.
    const Run text = tool({"dryrun", m_files.filePath("known.elo")});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains("Ended at row 3 (Exit)"), text.out);
    QVERIFY2(text.out.contains("final position X 10  Y 0  Z 0"), text.out);
    QVERIFY2(text.out.contains("OUT1 on"), text.out);

    // A program that does not end by itself: exit code 1.
    const Run endless = tool({"dryrun", file("loop.tqd", programText({"771;0;;;;;"})), "--limit", "2"});
    // The one row jumps to itself, so only --limit ends the dry run. The report is still printed,
    // and the exit code tells a script that the program did not end.
    QCOMPARE(endless.exitCode, 1);
    QVERIFY2(endless.out.contains("Still running after"), endless.out);
}

void TestTool::dryRunAndStatusFromAControllerOnlyRead()
{
    // X stands at 12.5.
    const int id = m_controller.id();
    QCOMPARE(TQD2810_Jog_Single_Axis(id, 0, 12.5f, 50, 500, 500, 1), int(TQD_OK));
    // Both conditions are needed, since X also rests before the jog begins. The exact comparison
    // works because a float holds 12.5 without rounding.
    QVERIFY(waitForStatus(id, [](const machine_status &s) { return axisRests(s, 0) && s.real_pos[0] == 12.5f; }));

    // Taken after the jog, so that the test's own move is not counted among the tool's requests.
    const int from = m_controller.sim.output().size();
    const Run run = tool({"dryrun", file("known.tqd", knownProgram), "--from", address(), "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = run.json();
    const QJsonObject start = json.value("start").toObject();
    QCOMPARE(start.value("from").toString(), address());
    QCOMPARE(start.value("positions").toObject().value("x").toDouble(), 12.5);
    QVERIFY(start.value("para_applied").toBool());
    // The move of 10 starts from the position read from the controller: 12.5 + 10 = 22.5. From a
    // default start it would end at 10.
    QCOMPARE(json.value("final_positions").toObject().value("x").toDouble(), 22.5);

    const Run status = tool({"status", address(), "--json"});
    QCOMPARE(status.exitCode, 0);
    const QJsonObject x = status.json().value("axes").toObject().value("x").toObject();
    QCOMPARE(x.value("position").toDouble(), 12.5);
    QCOMPARE(x.value("run").toString(), QString("stopped"));
    const Run text = tool({"status", address()});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains("X     12.5 "), text.out + text.err);

    // Nothing but reads reached the controller (status reads are not logged).
    const QList<QByteArray> requests = requestsSince(from);
    // These two checks keep the loop below from passing on an empty log. The loop then fails on
    // any request that is not one of the two reads.
    QVERIFY(requests.contains("get-para"));
    QVERIFY(requests.contains("get-version"));
    for (const QByteArray &request : requests)
        QVERIFY2(request == "get-para" || request == "get-version", request);
}

void TestTool::dryRunDrawsThreeProjections()
{
    // A move in every axis, so that every projection has a path.
    const QString source = file("cube.tqd", programText({"516;5;-3;2;;;", "770;;;;;;"}));
    const QString svg = m_files.filePath("cube.svg");
    const Run run = tool({"dryrun", source, "--svg", svg});
    // The program has no Exit row. Running past its last row also counts as ending by itself,
    // hence 0.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err);

    QFile drawing(svg);
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&drawing);
    int paths = 0;
    QString root;
    // The reader also reports its end after an error, so a damaged drawing leaves the loop early
    // and is caught by the hasError() check that follows.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first element that starts is the root; later ones leave the name alone.
        if (root.isEmpty())
            root = xml.name().toString();
        if (xml.name() == QLatin1String("path"))
            ++paths;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, QString("svg"));
    QCOMPARE(paths, 3);
}

void TestTool::programRoadThroughAController()
{
    const int id = m_controller.id();
    const QString source = file("slow.tqd", slowProgram);
    const Run download = tool({"download", address(), source});
    QCOMPARE(download.exitCode, 0);
    // The source was slow.tqd, but the controller lists slow.elo: download compiles the program
    // and changes the ending.
    QVERIFY(tool({"list", address()}).outLines().contains("slow.elo"));

    // X may stand anywhere after earlier tests, so the position is noted first and the wait asks
    // for more than 1 beyond it.
    machine_status before{};
    QVERIFY(TQD2810_Get_Machine_Status(id, &before) > 0);
    QCOMPARE(tool({"start", address(), "slow.elo"}).exitCode, 0);
    QVERIFY(waitForStatus(id, [&before](const machine_status &s) {
        return (s.axis_status[0] & TQD_AXIS_RUNNING) && s.real_pos[0] > before.real_pos[0] + 1;
    }));

    // The running program cannot be deleted: refused, in words.
    const Run refused = tool({"delete", address(), "slow.elo"});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("TQD_ERR_PROGRAM_RUNNING (-15): not allowed while a program runs"), refused.err);

    const Run stop = tool({"stop", address()});
    QCOMPARE(stop.exitCode, 0);
    QVERIFY2(stop.out.contains("program and axes stopped"), stop.out);
    // The delete that follows is refused while the program runs, so the test first waits until the
    // automatic mode is off and X rests.
    QVERIFY(waitForStatus(id, [](const machine_status &s) {
        return !(s.machine_run_status & TQD_RUN_AUTO) && axisRests(s, 0);
    }));

    QCOMPARE(tool({"delete", address(), "slow.elo"}).exitCode, 0);
    const QJsonObject listed = tool({"list", address(), "--json"}).json();
    QVERIFY(!listed.value("programs").toArray().contains(QJsonValue("slow.elo")));

    // A compiled program under a name of the operator's choice.
    QCOMPARE(tool({"compile", source}).exitCode, 0);
    // With --name the controller stores the script under the given name and not under that of the
    // local file.
    QCOMPARE(tool({"download", address(), m_files.filePath("slow.elo"), "--name", "renamed.elo"}).exitCode, 0);
    QVERIFY(tool({"list", address()}).outLines().contains("renamed.elo"));
    QCOMPARE(tool({"delete", address(), "renamed.elo"}).exitCode, 0);
}

void TestTool::paramsThroughJson()
{
    const QString backup = m_files.filePath("para.json");
    QCOMPARE(tool({"params", "get", address(), "-o", backup}).exitCode, 0);
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Objects taken out of a QJsonObject are copies. The changed "y" must go back into "axes" and
    // "axes" into the document, or the edit would never reach the file.
    QJsonObject axes = document.value("axes").toObject();
    QJsonObject y = axes.value("y").toObject();
    QCOMPARE(y.value("lead").toInt(), 5);
    y.insert("lead", 7);
    axes.insert("y", y);
    document.insert("axes", axes);
    // The local QFile hides the method of the same name, so the method needs this->.
    const QString edited = this->file("edited.json", QJsonDocument(document).toJson());

    const Run set = tool({"params", "set", address(), edited});
    QCOMPARE(set.exitCode, 0);
    const Run get = tool({"params", "get", address()});
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.json().value("axes").toObject().value("y").toObject().value("lead").toInt(), 7);
    // Comparing whole documents shows that the new lead arrived and also that no other parameter
    // changed on the way.
    QCOMPARE(get.json(), document);

    // Puts the first parameter set back for the tests that follow.
    QCOMPARE(tool({"params", "set", address(), backup}).exitCode, 0);
}

void TestTool::wrongParamFieldSendsNothing()
{
    QJsonObject document = tool({"params", "get", address()}).json();
    QJsonObject axes = document.value("axes").toObject();
    QJsonObject x = axes.value("x").toObject();
    x.insert("lead", 5.5);
    axes.insert("x", x);
    document.insert("axes", axes);
    // A second wrong field, far from the first, shows that the tool collects all problems before
    // it gives up. Both are expected in the one error line.
    document.insert("ip", "");
    const QString wrong = file("wrong.json", QJsonDocument(document).toJson());

    // Noted after the "params get" above, whose connection would otherwise appear in the part
    // searched below.
    const int from = m_controller.sim.output().size();
    const Run run = tool({"params", "set", address(), wrong});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.count('\n') == 1 && run.err.contains("nothing sent"), run.err);
    QVERIFY2(run.err.contains("axes.x.lead: \"5.5\"") && run.err.contains("ip: empty"), run.err);
    // Not even a connection: nothing reached the controller.
    QTest::qWait(200);
    // The wait gives the simulator time to print a connection that did happen. Looking at once
    // could miss it and pass wrongly.
    QVERIFY2(!m_controller.sim.output().mid(from).contains("connection"), m_controller.sim.output().mid(from));
}

void TestTool::stopAllStopsEveryControllerAtOnce()
{
    OpenedController second(1);
    QVERIFY(second.start());
    const QString secondAddress = QStringLiteral("127.0.0.1:%1").arg(second.sim.port());
    for (const int id : {m_controller.id(), second.id()})
        QCOMPARE(TQD2810_Jog_Single_Axis(id, 1, 900, 20, 200, 200, 1), int(TQD_OK));
    // Both Y axes must be seen running first. Otherwise the wait for rest at the end could succeed
    // before they had moved at all.
    for (const int id : {m_controller.id(), second.id()})
        QVERIFY(waitForStatus(id, [](const machine_status &s) { return s.axis_status[1] & TQD_AXIS_RUNNING; }));

    // A controller that cannot be reached takes its whole time and is
    // reported last; the others are reported as they finish.
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort());
    // The unreachable address stands in the middle, so finding it last in the output shows that
    // lines follow the order of finishing, not of the arguments. One failure is enough for exit
    // code 1.
    const Run run = tool({"stop-all", address(), closed, secondAddress, "--timeout", "0.5", "--json"});
    QCOMPARE(run.exitCode, 1);
    const QList<QByteArray> lines = run.outLines();
    QCOMPARE(lines.size(), 3);
    QStringList delivered;
    for (int i = 0; i < 2; ++i) {
        const QJsonObject outcome = QJsonDocument::fromJson(lines[i]).object();
        QVERIFY(outcome.value("delivered").toBool());
        delivered << outcome.value("controller").toString();
    }
    // Either controller may finish first, so the two names are compared as sets.
    QCOMPARE(QSet<QString>(delivered.begin(), delivered.end()), (QSet<QString>{address(), secondAddress}));
    const QJsonObject failed = QJsonDocument::fromJson(lines[2]).object();
    QCOMPARE(failed.value("controller").toString(), closed);
    QVERIFY(!failed.value("delivered").toBool());
    QCOMPARE(failed.value("error").toObject().value("name").toString(), QString("TQD_ERR_CONNECT"));
    // Even with --json the failure is also told in words on standard error.
    QVERIFY2(run.err.contains(closed.toUtf8() + ": stop not delivered"), run.err);

    for (const int id : {m_controller.id(), second.id()})
        QVERIFY(waitForStatus(id, [](const machine_status &s) { return axisRests(s, 1); }));

    // Every one reachable: exit code 0, a line each.
    const Run both = tool({"stop-all", address(), secondAddress});
    // The axes already rest by now, and a stop sent to a resting controller still counts as
    // delivered.
    QCOMPARE(both.exitCode, 0);
    QCOMPARE(both.outLines().size(), 2);
}

void TestTool::firmwareNeedsYes()
{
    const QString image = file("fw.bin", firmwareImage(101, QByteArray(256, 'f')));
    const int from = m_controller.sim.output().size();
    const Run refused = tool({"firmware", address(), image});
    // Leaving out the confirmation is treated as wrong usage, and the message names the option
    // that is needed. The empty request list below shows that no update was begun.
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains("--yes"), refused.err);
    QVERIFY(requestsSince(from).isEmpty());

    const Run run = tool({"firmware", address(), image, "--yes"});
    QCOMPARE(run.exitCode, 0);
    // 101 is the version that the image was built with above.
    QVERIFY2(run.out.contains("firmware updated, version 101"), run.out);
}

void TestTool::watchPrintsOneDocumentPerPoll()
{
    const Run run = tool({"status", address(), "--watch", "--count", "3", "--interval", "50", "--json"});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.outLines();
    // Each document has to fit on one line. An indented one would be split into pieces, and both
    // this count and the parsing below would fail.
    QCOMPARE(lines.size(), 3);
    QString previous;
    for (const QByteArray &line : lines) {
        QJsonParseError error{};
        const QJsonObject document = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.value("link").toString(), QString("connected"));
        // Times of this fixed form, in UTC, sort as text in the order they happened. The first is
        // compared with an empty string and passes; after that each must be later than the one
        // before, so a repeated reading fails.
        QVERIFY(document.value("time").toString() > previous);
        previous = document.value("time").toString();
    }
}

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
