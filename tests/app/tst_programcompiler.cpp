// The compiler of motion programs against exact bytes, in the "C" locale and
// again under a locale whose decimal separator is a comma (for Qt and for
// the C library alike): the script must not depend on the operator's locale.
#include "programcompiler.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstring>

// Compiles rows of parameter texts and compares the result byte for byte: each row gives a 20-byte
// record of code, row index and four 4-byte parameters, low byte first. The int and real
// conversions are also tested alone, and the script file is tested for being replaced whole or not
// at all. The global data table makes QtTest run every test function once per locale. The order
// matters: initTestCase() finds a comma locale and saves the process's settings, init() then sets
// the locale before each test, and cleanupTestCase() puts the saved settings back.
Q_DECLARE_METATYPE(ProgramRows)

namespace {

// Takes the text by value because replace() changes it in place. The blanks let the tables group
// the bytes by eye.
QByteArray hex(QByteArray text)
{
    return QByteArray::fromHex(text.replace(' ', ""));
}

// The remark is the fifth text, after the four parameters. Parameters left out are null strings,
// which compile to zero bytes just like unused ones.
ProgramRow row(uint16_t code, const QString &p1 = {}, const QString &p2 = {}, const QString &p3 = {},
               const QString &p4 = {}, const QString &remark = {})
{
    ProgramRow r;
    r.code = code;
    r.texts = {p1, p2, p3, p4, remark};
    return r;
}

// The record of a row without command at index `index`.
QByteArray blank(int index)
{
    QByteArray record(20, '\0');
    // Low byte first, and bits above the sixteenth are dropped: index 65537 is 0x10001 and gives
    // 01 00, the same as index 1.
    record[2] = char(index & 0xff);
    record[3] = char((index >> 8) & 0xff);
    return record;
}

// `count` rows without command.
ProgramRows blankRows(int count)
{
    // Relies on a default-made row having code 0, which is what blank() expects in the first two
    // bytes.
    return ProgramRows(count);
}

// The indices run from 0 to count - 1, so a record appended after blanks(5) belongs to row 5.
QByteArray blanks(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += blank(i);
    return bytes;
}

} // namespace

// The locale directory, the locale's name and the saved settings are members because they are
// filled once and used before or after every test.
class TestProgramCompiler : public QObject {
    Q_OBJECT
private slots:
    // These rows are global data: every test function runs with each of them, and init() reads
    // which one is current.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("comma");
        QTest::newRow("C locale") << false;
        QTest::newRow("decimal comma locale") << true;
    }

    // The settings have to be saved before the search, because findCommaLocale() leaves LC_NUMERIC
    // at "C".
    void initTestCase()
    {
        m_previousLocale = QLocale();
        // With a null name setlocale() only asks. Its answer may be overwritten by later calls, so
        // the text is copied into a QByteArray.
        m_previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
        m_commaLocale = findCommaLocale();
    }

    // Runs before every test function and every data row. Qt and the C library keep separate
    // locales, so both are switched; with only one of them a number routine of the other kind
    // would go untested.
    void init()
    {
        QFETCH_GLOBAL(bool, comma);
        if (comma) {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            QVERIFY2(!m_commaLocale.isEmpty(), "no C library locale with a decimal comma could be made");
            QVERIFY(std::setlocale(LC_NUMERIC, m_commaLocale.constData()));
            // Makes sure that the comma is really in force, since otherwise this pass would repeat
            // the first one and prove nothing.
            QCOMPARE(QString(QLocale().decimalPoint()), QString(","));
            QCOMPARE(std::localeconv()->decimal_point, ",");
        } else {
            // Set explicitly, as the process may have started under the operator's own locale.
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_NUMERIC, "C");
        }
    }

    // Both locales go back to what the process had.
    void cleanupTestCase()
    {
        QLocale::setDefault(m_previousLocale);
        std::setlocale(LC_NUMERIC, m_previousNumeric.constData());
    }

    // The expected bytes are written out by hand or built from fixed hex texts, never by the
    // compiler's own conversions, so an error there cannot hide in both sides.
    void compile_data()
    {
        QTest::addColumn<ProgramRows>("rows");
        QTest::addColumn<QByteArray>("expected");

        // Read in groups: code 0x0201 as 01 02, index 0 as 00 00, the int 1 as 01 00 00 00, then
        // the singles 10.5 (0x41280000), 20 (0x41a00000) and 200 (0x43480000), each low byte
        // first.
        QTest::newRow("Start Single Rel 1, 10.5, 20, 200")
            << ProgramRows{row(0x0201, "1", "10.5", "20", "200")}
            << hex("01 02 00 00 01 00 00 00 00 00 28 41 00 00 a0 41 00 00 48 43");
        QTest::newRow("Jump 3 at row 5") << (blankRows(5) << row(0x0303, "3"))
                                         << blanks(5) + hex("03 03 05 00 03 00 00 00") + QByteArray(12, '\0');
        QTest::newRow("row 2 without command") << blankRows(3) << blanks(3);
        // The -1 becomes four ff bytes, while "abc" is no int and becomes 0. A text that does not
        // convert costs its own parameter only, and the record is still written.
        QTest::newRow("Cycle -1, abc at row 7") << (blankRows(7) << row(0x0304, "-1", "abc"))
                                                << blanks(7) + hex("04 03 07 00 ff ff ff ff") + QByteArray(12, '\0');
        QTest::newRow("empty program") << ProgramRows{} << QByteArray{};
        QTest::newRow("middle row without command")
            << ProgramRows{row(0x0303, "0"), row(0), row(0x0307)}
            << hex("03 03 00 00") + QByteArray(16, '\0') + blank(1) + hex("07 03 02 00") + QByteArray(16, '\0');
        QTest::newRow("row without command ignores its texts")
            << ProgramRows{row(0, "1", "2", "3", "4", "note")} << blank(0);
        QTest::newRow("remark never compiled")
            << ProgramRows{row(0x0301, "5", {}, {}, {}, "12")} << hex("01 03 00 00 05 00 00 00") + QByteArray(12, '\0');
        // This command takes one parameter, so the 7 leaves no trace; 500 is 0x1f4 and gives f4 01
        // 00 00.
        QTest::newRow("Sleep 500 with a second parameter 7")
            << ProgramRows{row(0x0301, "500", "7")} << hex("01 03 00 00 f4 01 00 00") + QByteArray(12, '\0');
        QTest::newRow("Start Single Home with a letter")
            << ProgramRows{row(0x020A, "x", "1.5", "9", "9")}
            << hex("0a 02 00 00 00 00 00 00 00 00 c0 3f") + QByteArray(8, '\0');
        // This row and the next three stand on both sides of the int32 limits. A value out of
        // range becomes 0; it is neither clipped to the limit nor wrapped.
        QTest::newRow("int 2147483648 gives 0")
            << ProgramRows{row(0x0303, "2147483648")} << hex("03 03 00 00") + QByteArray(16, '\0');
        QTest::newRow("int -2147483648 kept")
            << ProgramRows{row(0x0303, "-2147483648")} << hex("03 03 00 00 00 00 00 80") + QByteArray(12, '\0');
        QTest::newRow("int 2147483647 kept")
            << ProgramRows{row(0x0303, "2147483647")} << hex("03 03 00 00 ff ff ff 7f") + QByteArray(12, '\0');
        QTest::newRow("int -2147483649 gives 0")
            << ProgramRows{row(0x0303, "-2147483649")} << hex("03 03 00 00") + QByteArray(16, '\0');
        // 1e39 fits a double but not a single, and must give 0 instead of infinity. "1,5" must
        // give 0 in both passes, although the German locale would read it as 1.5.
        QTest::newRow("real 1e39, 1,5, 1.5, -1e39")
            << ProgramRows{row(0x0205, "1e39", "1,5", "1.5", "-1e39")}
            << hex("05 02 00 00 00 00 00 00 00 00 00 00 00 00 c0 3f 00 00 00 00");
        // An unknown code keeps its code and index, but with no known parameter kinds its texts
        // are dropped and the four parameters stay zero.
        QTest::newRow("code outside the catalogue")
            << ProgramRows{row(0x0999, "1", "2", "3", "4")} << hex("99 09 00 00") + QByteArray(16, '\0');
        QTest::newRow("code outside the catalogue at row 1")
            << ProgramRows{row(0), row(0xffff, "-1")} << blank(0) + hex("ff ff 01 00") + QByteArray(16, '\0');

        // The index field has 16 bits, so the blank rows use up 0 to 65535 and the two rows after
        // them start again at 0 and 1.
        ProgramRows big = blankRows(65536);
        big << row(0x0303, "3") << row(0);
        QTest::newRow("row 65536 carries index 0, row 65537 index 1")
            << big << blanks(65536) + hex("03 03 00 00 03 00 00 00") + QByteArray(12, '\0') + blank(1);

        // Every command of the catalogue, with parameter texts whose int and
        // real encodings differ, so a parameter of the wrong kind shows:
        // "7" int 07000000, real 0000e040; "-2" int feffffff, real 000000c0;
        // "3" int 03000000, real 00004040; "100" int 64000000, real 0000c842.
        struct Command {
            uint16_t code;
            const char *kinds; // I int, R real, - unused
        };
        // The kinds are stated here independently of the compiler, so a command added to the
        // catalogue, or a parameter whose kind changes, needs its entry here as well.
        const Command commands[] = {
            {0x0000, "----"}, {0x0103, "IRRR"}, {0x0104, "IRRI"}, {0x0101, "RRR-"}, {0x0102, "IRRR"},
            {0x0201, "IRRR"}, {0x0202, "IRRR"}, {0x020A, "IR--"}, {0x0203, "IRR-"}, {0x0204, "RRR-"},
            {0x0205, "RRRR"}, {0x020B, "RRRR"}, {0x0206, "III-"}, {0x0207, "III-"}, {0x0208, "III-"},
            {0x0209, "III-"}, {0x0301, "I---"}, {0x0302, "----"}, {0x0303, "I---"}, {0x0304, "II--"},
            {0x0305, "III-"}, {0x0306, "IIII"}, {0x0307, "----"}, {0x0401, "II--"}, {0x0402, "III-"},
            {0x020C, "III-"},
        };
        // The three arrays run in parallel: position k is the text of parameter k and its bytes as
        // an int and as a real.
        const char *texts[4] = {"7", "-2", "3", "100"};
        const char *asInt[4] = {"07000000", "feffffff", "03000000", "64000000"};
        const char *asReal[4] = {"0000e040", "000000c0", "00004040", "0000c842"};
        for (const Command &c : commands) {
            // Puts the code low byte first: 0x020A gives "0a" and "02". The padding to two digits
            // matters because fromHex() reads digits in pairs. The index is 00 00 since each
            // program has one row.
            QByteArray expected = hex(QByteArray::number(c.code & 0xff, 16).rightJustified(2, '0') + ' '
                                      + QByteArray::number(c.code >> 8, 16).rightJustified(2, '0') + " 00 00");
            // An unused parameter expects four zero bytes even though the row does supply a text
            // for it.
            for (int k = 0; k < 4; ++k)
                expected += c.kinds[k] == 'I' ? hex(asInt[k]) : c.kinds[k] == 'R' ? hex(asReal[k]) : QByteArray(4, '\0');
            const QByteArray name = "code 0x" + QByteArray::number(c.code, 16).rightJustified(4, '0') + ' ' + c.kinds;
            QTest::newRow(name.constData()) << ProgramRows{row(c.code, texts[0], texts[1], texts[2], texts[3])}
                                            << expected;
        }
    }
    // The size is checked first, so that a missing or extra record shows as a wrong count.
    void compile()
    {
        QFETCH(ProgramRows, rows);
        QFETCH(QByteArray, expected);
        const QByteArray script = ProgramCompiler::compile(rows);
        QCOMPARE(script.size(), rows.size() * ProgramCompiler::RecordBytes);
        // Looks for the first differing record and fails on its 20 bytes, which is far easier to
        // read than a whole script, above all for the program of 65538 rows.
        if (script != expected) {
            for (int i = 0; i < script.size(); i += 20)
                if (script.mid(i, 20) != expected.mid(i, 20))
                    QCOMPARE(script.mid(i, 20).toHex(' '), expected.mid(i, 20).toHex(' '));
        }
        // Still needed after the loop, which runs over the script's length and would miss expected
        // bytes beyond its end.
        QCOMPARE(script, expected);
    }

    // The conversions on their own, with whether the text was a number of
    // its kind: compile warnings rely on the latter.
    void intParameter_data()
    {
        // A refused text gives 0 with the flag false, so only the flag tells it from a typed "0".
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("converts");
        QTest::newRow("plain") << "42" << 42 << true;
        QTest::newRow("plus sign") << "+42" << 42 << true;
        QTest::newRow("minus sign") << "-42" << -42 << true;
        QTest::newRow("surrounding white space") << " \t42 " << 42 << true;
        QTest::newRow("leading zeros") << "007" << 7 << true;
        QTest::newRow("largest") << "2147483647" << 2147483647 << true;
        // Written as a difference because 2147483648 does not fit an int, so the plain literal
        // would have a wider type.
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1) << true;
        QTest::newRow("above range") << "2147483648" << 0 << false;
        QTest::newRow("below range") << "-2147483649" << 0 << false;
        QTest::newRow("far above range") << "99999999999999999999" << 0 << false;
        QTest::newRow("group separator") << "1,000" << 0 << false;
        // Under the German locale this would read as one thousand; it has to be refused in both
        // passes.
        QTest::newRow("German group separator") << "1.000" << 0 << false;
        QTest::newRow("space inside") << "1 000" << 0 << false;
        QTest::newRow("fraction") << "1.5" << 0 << false;
        QTest::newRow("exponent") << "1e3" << 0 << false;
        QTest::newRow("hexadecimal") << "0x10" << 0 << false;
        QTest::newRow("trailing letters") << "12mm" << 0 << false;
        QTest::newRow("letter") << "x" << 0 << false;
        QTest::newRow("sign alone") << "-" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("blank") << "   " << 0 << false;
    }
    void intParameter()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(bool, converts);
        // Starts as the opposite of what is expected, so a conversion that never sets the flag
        // fails the test.
        bool ok = !converts;
        QCOMPARE(ProgramCompiler::intParameter(text, &ok), int32_t(expected));
        QCOMPARE(ok, converts);
        // The flag may be left out, and the value must not depend on it.
        QCOMPARE(ProgramCompiler::intParameter(text), int32_t(expected));
    }

    // Expected values are given as bit patterns, so rounding and the sign of zero are checked
    // exactly.
    void realParameter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bits"); // little-endian, as in the script
        QTest::addColumn<bool>("converts");
        QTest::newRow("1.5") << "1.5" << hex("00 00 c0 3f") << true;
        QTest::newRow("10.5") << "10.5" << hex("00 00 28 41") << true;
        QTest::newRow("integer text") << "200" << hex("00 00 48 43") << true;
        QTest::newRow("signs and white space") << "  -1.5 " << hex("00 00 c0 bf") << true;
        QTest::newRow("plus sign") << "+2" << hex("00 00 00 40") << true;
        QTest::newRow("exponent") << "1e3" << hex("00 00 7a 44") << true;
        QTest::newRow("point without leading digit") << ".5" << hex("00 00 00 3f") << true;
        // 0.1 has no exact binary form; the nearest single is 0x3dcccccd.
        QTest::newRow("0.1 rounded to single") << "0.1" << hex("cd cc cc 3d") << true;
        QTest::newRow("largest single") << "3.4028234e38" << hex("ff ff 7f 7f") << true;
        // Only the sign bit is set. A comparison of floats would take this for plain zero, as the
        // two are equal.
        QTest::newRow("minus zero") << "-0" << hex("00 00 00 80") << true;
        QTest::newRow("beyond single range") << "1e39" << hex("00 00 00 00") << false;
        QTest::newRow("beyond single range, negative") << "-1e39" << hex("00 00 00 00") << false;
        // Unlike 1e39, this is already too large for a double, so it tests the range check of the
        // text conversion and not that of the narrowing to single.
        QTest::newRow("beyond double range") << "1e400" << hex("00 00 00 00") << false;
        QTest::newRow("decimal comma") << "1,5" << hex("00 00 00 00") << false;
        QTest::newRow("group separator") << "1,000.5" << hex("00 00 00 00") << false;
        QTest::newRow("infinity") << "inf" << hex("00 00 00 00") << false;
        QTest::newRow("not a number") << "nan" << hex("00 00 00 00") << false;
        QTest::newRow("trailing letters") << "1.5mm" << hex("00 00 00 00") << false;
        QTest::newRow("letters") << "abc" << hex("00 00 00 00") << false;
        QTest::newRow("empty") << "" << hex("00 00 00 00") << false;
    }
    void realParameter()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bits);
        QFETCH(bool, converts);
        bool ok = !converts;
        const float value = ProgramCompiler::realParameter(text, &ok);
        // Copies the value's bytes out unchanged, in the order in which the script stores them.
        QByteArray actual(4, '\0');
        std::memcpy(actual.data(), &value, 4); // the build hosts are little-endian
        QCOMPARE(actual.toHex(' '), bits.toHex(' '));
        QCOMPARE(ok, converts);
    }

    // The file is replaced whole: a compile that cannot write leaves the
    // earlier script as it was, never a truncated one.
    void compileToFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("prog.elo");
        const ProgramRows first{row(0x0303, "1"), row(0x0307)};
        QVERIFY(ProgramCompiler::compileToFile(first, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ProgramCompiler::compile(first));
        file.close();

        // One record of 20 bytes replaces a script of 40, so any remainder of the longer file
        // would show up in the comparison.
        const ProgramRows second{row(0x0301, "500")};
        QVERIFY(ProgramCompiler::compileToFile(second, path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ProgramCompiler::compile(second));
        file.close();
        // Only the script itself may remain in the directory, with no temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"prog.elo"});

        // A write that fails half way (the file size limit of the process
        // stops it after 30 bytes, as a full disk would): the earlier script
        // stays as it was, and no temporary file is left behind.
        const ProgramRows longer{row(0x0303, "1"), row(0x0307), row(0x0301, "5")};
        // The program makes 60 bytes, so a limit of 30 stops the write in the middle of the second
        // record.
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, which is what allows the old value
        // to be set again afterwards.
        small.rlim_cur = 30;
        // By default this signal ends the process when the limit is passed; ignored, the write
        // fails with an error that compileToFile() can report.
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool written = ProgramCompiler::compileToFile(longer, path, &error);
        // The limit covers the whole process, so it is lifted before the checks: a failing check
        // leaves the function at once and would keep it in force for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ProgramCompiler::compile(second));
        file.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"prog.elo"});

        // A missing directory is an error with a message, and compileToFile() does not create it.
        QVERIFY(!ProgramCompiler::compileToFile(first, dir.filePath("missing/prog.elo"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("missing/prog.elo")));
    }

private:
    // A C library locale with a decimal comma: an installed German one, or
    // one made from the system's locale sources into a temporary directory.
    QByteArray findCommaLocale()
    {
        // setlocale() returns null for a locale that is not installed. The separator is checked as
        // well, since the name alone does not prove a comma.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                std::setlocale(LC_NUMERIC, "C");
                return name;
            }
        }
        // A candidate that was set but had no comma would otherwise stay in force.
        std::setlocale(LC_NUMERIC, "C");
        if (!m_localeDir.isValid())
            return {};
        // The directory carries the locale's own name because the C library looks for a locale
        // under that name inside its search path.
        const QString target = m_localeDir.filePath("de_DE.UTF-8");
        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", target});
        // Judged by the result and not by the exit code, which also covers a system without the
        // localedef program.
        if (!QFileInfo(target).isDir())
            return {};
        // Points the C library to the new locale for the rest of the process, so the later
        // setlocale() in init() can find it by name.
        qputenv("LOCPATH", QFile::encodeName(m_localeDir.path()));
        return "de_DE.UTF-8";
    }

    // A member and not a local, because the directory is deleted with this object and init() still
    // loads the locale from it long after the search.
    QTemporaryDir m_localeDir;
    QByteArray m_commaLocale;
    QLocale m_previousLocale;
    QByteArray m_previousNumeric;
};

// Creates a core application without a GUI, enough for the QProcess that runs localedef.
QTEST_GUILESS_MAIN(TestProgramCompiler)
#include "tst_programcompiler.moc"
