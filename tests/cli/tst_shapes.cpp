// The tool's conversions without a controller: addresses as typed, the
// parameter set's JSON both ways (the parameter page's checks, each wrong
// field named), floats in JSON, the failure line of a library result, the
// exit code a result means, and which command a command line names.
#include "../app/parasample.h"
#include "commandtable.h"
#include "tooloutput.h"
#include "controlleraddress.h"
#include "exitcode.h"
#include "jsonshapes.h"
#include "parajson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(QJsonValue)

class TestShapes : public QObject {
    Q_OBJECT
private slots:
    void address_data();
    void address();
    void paraRoundTrip();
    void paraWrongFields_data();
    void paraWrongFields();
    void jsonNumber_data();
    void jsonNumber();
    void failureLine_data();
    void failureLine();
    void exitCodeOfResult_data();
    void exitCodeOfResult();
    void commandMatch_data();
    void commandMatch();
    void statusDocument();
};

// The rows that must fail carry an empty host and port 0 as fillers. address() returns before it
// fetches them, so they state nothing about what parse() gives back.
void TestShapes::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address alone takes 8088") << "127.0.0.1" << true << "127.0.0.1" << 8088;
    QTest::newRow("with port") << "127.100.200.250:18700" << true << "127.100.200.250" << 18700;
    // 65535 and 65536 sit on either side of the 16-bit limit, and port 0 is refused although it
    // fits.
    QTest::newRow("highest port") << "127.0.0.1:65535" << true << "127.0.0.1" << 65535;
    QTest::newRow("port 0") << "127.0.0.1:0" << false << "" << 0;
    QTest::newRow("port beyond 16 bits") << "127.0.0.1:65536" << false << "" << 0;
    // Digits alone are accepted: a parser that honours prefixes would read 0x50 as 80, and
    // QString's own toInt() would take the plus sign in the next row.
    QTest::newRow("port not decimal") << "127.0.0.1:0x50" << false << "" << 0;
    QTest::newRow("signed port") << "127.0.0.1:+80" << false << "" << 0;
    QTest::newRow("empty port") << "127.0.0.1:" << false << "" << 0;
    QTest::newRow("port alone") << ":8088" << false << "" << 0;
    QTest::newRow("empty") << "" << false << "" << 0;
}

void TestShapes::address()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString error;
    const auto parsed = ControllerAddress::parse(text, &error);
    QCOMPARE(parsed.has_value(), valid);
    // A failed QCOMPARE leaves the slot, so past this block parsed is known to hold a value and
    // can be dereferenced. A refusal must also bring a message.
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(parsed->host, host);
    QCOMPARE(parsed->port, port);
    QCOMPARE(parsed->text(), host + QLatin1Char(':') + QString::number(port));
}

void TestShapes::paraRoundTrip()
{
    // Every field distinct, unsigned ones above 2^31, extremes of int32 and
    // an IP that fills its 15 bytes.
    const device_para sample = sampleParaSet();
    const QJsonObject document = ParaJson::document(sample);
    QCOMPARE(document.value("version").toInt(), 1);
    // Read as a double because 3000000000 is beyond int, where toInt() would return its default of
    // 0.
    QCOMPARE(document.value("id").toDouble(), 3000000000.0);
    QCOMPARE(document.value("ip").toString(), QString("127.100.200.250"));
    QCOMPARE(document.value("axes").toObject().value("z").toObject().value("soft_limit_min").toDouble(),
             -2147483648.0);
    // key() gives the dotted path under which a value sits in the document. The problems listed by
    // read() begin with the same kind of path.
    QCOMPARE(ParaJson::key(paravalues::YHomeTime), QString("axes.y.home_time"));

    // Through text, as a file holds it.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(document).toJson()).object();
    const ParaJson::Reading reading = ParaJson::read(reread);
    QVERIFY2(reading.ok(), qPrintable(reading.problems.join("; ")));
    // The whole struct is compared byte for byte, so a field that read() forgot or stored in the
    // wrong place shows up here even if no line above names it.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&reading.para), sizeof reading.para), bytesOf(sample));
}

// Every row damages one place in a document that is otherwise right, so a row must cause a single
// problem. The expected text is only the start of the message, which leaves its ending free to
// change.
void TestShapes::paraWrongFields_data()
{
    QTest::addColumn<QString>("path");  // where to change the sample's document; "-" removes
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("problem"); // the start of the one problem reported

    QTest::newRow("fraction") << "axes.x.lead" << QJsonValue(5.5) << "axes.x.lead: \"5.5\" is not a whole number";
    // 2147483648 is 2^31, one more than an int32 holds. The message calls it "not a whole number"
    // just as it does a fraction.
    QTest::newRow("beyond int32") << "port" << QJsonValue(2147483648.0) << "port: \"2147483648\" is not a whole number";
    QTest::newRow("negative unsigned") << "baud232" << QJsonValue(-1) << "baud232: \"-1\" is not a whole number";
    QTest::newRow("text not a number") << "axes.z.div" << QJsonValue("fast") << "axes.z.div: \"fast\" is not";
    QTest::newRow("text with group separator") << "id" << QJsonValue("1,000") << "id: \"1,000\" is not";
    QTest::newRow("true is no number") << "axes.y.home_time" << QJsonValue(true)
                                       << "axes.y.home_time: must be a number";
    // An Undefined value is the signal for paraWrongFields() to take the key out instead of
    // setting it.
    QTest::newRow("missing field") << "axes.y.div" << QJsonValue(QJsonValue::Undefined) << "axes.y.div: missing";
    QTest::newRow("empty IP") << "ip" << QJsonValue("") << "ip: empty";
    // This address has 16 characters, one more than the field takes.
    QTest::newRow("IP over 15 bytes") << "ip" << QJsonValue("127.100.200.2501") << "ip: \"127.100.200.2501\" is longer";
    // The expected text stops before the last character, the one that has no Latin-1 form.
    QTest::newRow("IP beyond Latin-1") << "ip" << QJsonValue(QString::fromUtf8("127.0.0.\u4e00")) << "ip: \"127.0.0.";
    QTest::newRow("IP as a number") << "ip" << QJsonValue(127) << "ip: must be text";
    QTest::newRow("unknown field") << "axes.x.leed" << QJsonValue(5) << "axes.x.leed: not a field";
    // The unknown axis is reported once as a whole, with no further problems for the fields it
    // lacks.
    QTest::newRow("unknown axis") << "axes.w" << QJsonValue(QJsonObject()) << "axes.w: not a field";
    QTest::newRow("other version") << "version" << QJsonValue(2) << "version:";
}

void TestShapes::paraWrongFields()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, problem);

    // Set (or remove) one value at a dotted path of the sample's document.
    const std::function<QJsonObject(QJsonObject, QStringList)> change = [&](QJsonObject object, QStringList keys) {
        // Each level takes one key off the path. For "axes.x.lead" the calls handle "axes", then
        // "x", and the last one, with no keys left, sets or removes "lead".
        const QString key = keys.takeFirst();
        // value(key).toObject() yields a copy, so the changed inner object has to be inserted
        // again at every level on the way back. Without that the change would be lost.
        if (!keys.isEmpty())
            object.insert(key, change(object.value(key).toObject(), keys));
        else if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    };
    const QJsonObject document = change(ParaJson::document(sampleParaSet()), path.split('.'));
    const ParaJson::Reading reading = ParaJson::read(document);
    // Exactly one problem also proves that the untouched fields of the sample pass and that one
    // fault does not set off others.
    QCOMPARE(reading.problems.size(), 1);
    QVERIFY2(reading.problems.first().startsWith(problem), qPrintable(reading.problems.first()));
}

// A float widened to double shows digits it never had: 0.1f becomes 0.10000000149. The expected
// texts are short decimals that still lead back to the same float.
void TestShapes::jsonNumber_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("json");
    QTest::newRow("tenth") << 0.1f << "0.1";
    QTest::newRow("half") << 12.5f << "12.5";
    QTest::newRow("whole") << 99999.0f << "99999";
    QTest::newRow("negative") << -1.25f << "-1.25";
    // A float has 24 significant bits, so 16777217, which is 2^24 + 1, is already rounded to
    // 16777216 when the literal is compiled.
    QTest::newRow("nine digits") << 16777217.0f << "16777216";
    // The next float above 1 is about 1.00000011921. Eight digits are enough to tell it from its
    // neighbours, so the ninth digit of the literal is not written.
    QTest::newRow("smallest step above one") << 1.00000012f << "1.0000001";
}

void TestShapes::jsonNumber()
{
    QFETCH(float, value);
    QFETCH(QString, json);
    const QJsonValue number = jsonshapes::number(value);
    // Both halves matter: the value must survive the way back to float exactly, and the text must
    // stay short. Rounding too hard breaks the first, plain widening the second.
    QCOMPARE(float(number.toDouble()), value);
    // QJsonDocument takes an array or an object at its top, so the number is wrapped in an array
    // and the expected text gets the brackets.
    const QByteArray text = QJsonDocument(QJsonArray{number}).toJson(QJsonDocument::Compact);
    QCOMPARE(QString::fromLatin1(text), QStringLiteral("[%1]").arg(json));
}

void TestShapes::failureLine_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::newRow("named")
        << int(TQD_ERR_NO_SUCH_PROGRAM)
        << "TQD2810_Start_Auto_Run failed: TQD_ERR_NO_SUCH_PROGRAM (-14): no program of that name is stored";
    // A code without a name still yields a full line, with the bare number where the name and its
    // number would stand.
    QTest::newRow("unknown code") << -99 << "TQD2810_Start_Auto_Run failed: result -99: unknown result code";
}

void TestShapes::failureLine()
{
    QFETCH(int, code);
    QFETCH(QString, line);
    QCOMPARE(ToolOutput::libraryFailureText("TQD2810_Start_Auto_Run", code), line);
}

// These are the meanings behind the process exit codes that tst_tool.cpp checks: there a bad
// address ends with 2 and a refused connection with 1.
void TestShapes::exitCodeOfResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("bad address is wrong usage") << int(TQD_ERR_BAD_ADDRESS) << int(exitcode::Usage);
    QTest::newRow("unreadable local file") << int(TQD_ERR_FILE_UNREADABLE) << int(exitcode::File);
    QTest::newRow("not reached") << int(TQD_ERR_CONNECT) << int(exitcode::Refused);
    QTest::newRow("refused") << int(TQD_ERR_PROGRAM_RUNNING) << int(exitcode::Refused);
    // Refused is also the fallback, so a result code that is new to the tool still ends in a
    // failure.
    QTest::newRow("code the library does not name") << -99 << int(exitcode::Refused);
}

void TestShapes::exitCodeOfResult()
{
    QFETCH(int, result);
    QFETCH(int, exitCode);
    QCOMPARE(int(exitcode::ofLibraryResult(result)), exitCode);
}

void TestShapes::commandMatch_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("command"); // empty: none
    QTest::addColumn<int>("nameWords");
    QTest::newRow("one word") << QStringList{"status", "127.0.0.1"} << "status" << 1;
    // Only the words of the name count as taken, here two, which leaves the address and the file
    // as arguments.
    QTest::newRow("two words") << QStringList{"params", "set", "127.0.0.1", "p.json"} << "params set" << 2;
    QTest::newRow("first word of two") << QStringList{"params"} << "" << 0;
    // Names are compared as whole words. Matching by prefix would find "stop" here and run a
    // different command.
    QTest::newRow("stop is not stop-all") << QStringList{"stop-all", "127.0.0.1"} << "stop-all" << 1;
    QTest::newRow("case matters") << QStringList{"Status"} << "" << 0;
}

void TestShapes::commandMatch()
{
    QFETCH(QStringList, words);
    QFETCH(QString, command);
    QFETCH(int, nameWords);
    int taken = 0;
    const CommandSpec *found = CommandTable::match(words, &taken);
    // No match is a null pointer, turned into a null QString, which compares equal to the empty
    // text in the table. The word count is checked only after a match.
    QCOMPARE(found ? found->name : QString(), command);
    if (found)
        QCOMPARE(taken, nameWords);
}

// The status starts zeroed and only the fields under test are set. Most checks use an axis or bit
// other than the first, so that a mixed-up index shows.
void TestShapes::statusDocument()
{
    machine_status status{};
    status.real_pos[0] = 12.5f;
    status.real_speed[1] = 0.1f;
    // 0xB is binary 1011. Bit 2 is the only one clear, and a clear bit means active, so the third
    // entry of "inputs" alone is true. The limit switches below work the other way: a set bit
    // means active.
    status.input_status = 0xB;     // active-low: only IN2 active
    status.limit_p_status = 0x4;   // Z's positive switch
    status.machine_run_status = 3; // manual wins over auto
    status.axis_status[0] = 0x41;  // running, homed
    status.axis_status[1] = 0x630;
    status.axis_status[2] = 0x1808;
    // The first name slot stays empty, and "programs" is expected to list just the one name,
    // without a gap for it.
    std::strcpy(status.file_name[1], "square.elo");
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
    const QJsonObject document = jsonshapes::status("127.0.0.1:8088", time, status, version_info{100, 101, 7});

    QCOMPARE(document.value("version").toInt(), 1);
    QCOMPARE(document.value("time").toString(), QString("2024-05-06T07:08:09.010Z"));
    QCOMPARE(document.value("link").toString(), QString("connected"));
    QCOMPARE(document.value("mode").toString(), QString("manual"));
    const QJsonObject axes = document.value("axes").toObject();
    const QJsonObject x = axes.value("x").toObject();
    QCOMPARE(x.value("position").toDouble(), 12.5);
    QCOMPARE(x.value("run").toString(), QString("running"));
    QCOMPARE(x.value("home").toString(), QString("homed"));
    // 0.1f has to pass through the short form that jsonNumber() checks. Plain widening differs
    // from 0.1 by about 1.5e-9, too much for QCOMPARE on doubles.
    QCOMPARE(axes.value("y").toObject().value("speed").toDouble(), 0.1);
    QCOMPARE(axes.value("y").toObject().value("limit").toString(), QString("no-limit"));
    QCOMPARE(axes.value("z").toObject().value("home").toString(), QString("not-homed"));
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(document.value("inputs").toArray(), (QJsonArray{false, false, true, false}));
    QCOMPARE(document.value("limit_switches").toObject().value("positive").toArray(), (QJsonArray{false, false, true}));
    QCOMPARE(document.value("programs").toArray(), QJsonArray{"square.elo"});
    QCOMPARE(document.value("identity").toObject().value("library_version").toInt(), 101);

    // A failed reading has no "axes" key at all, so a reader of the document cannot mistake zeros
    // for positions.
    const QJsonObject failure = jsonshapes::statusFailure("127.0.0.1:8088", time, "TQD2810_Get_Machine_Status",
                                                          TQD_ERR_TIMEOUT);
    QCOMPARE(failure.value("link").toString(), QString("disconnected"));
    QCOMPARE(failure.value("error").toObject().value("name").toString(), QString("TQD_ERR_TIMEOUT"));
    QVERIFY(!failure.contains("axes"));
}

// A main without a GUI application, so the test runs where there is no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestShapes)
#include "tst_shapes.moc"
