// The program file's writer and reader as pure functions: exact bytes, round
// trips, malformed files, and saving that leaves the previous file intact.
#include "programfile.h"

#include <QtTest>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Checks ProgramFile by comparing what it gives back with values spelled out in tables. Qt Test
// runs a "_data" slot first, then the slot of the same base name once for each table row, with
// QFETCH taking the columns by name. Rows are built with row(), which leaves unnamed texts as they
// are in a fresh ProgramRow, and findingsOf() turns a ReadResult into short words that a table can
// hold. Tests that touch the disk work in a QTemporaryDir of their own. The two that lower a
// process limit must put it back before their first check of the outcome.
ProgramRow row(uint16_t code, const QStringList &texts = {})
{
    ProgramRow r;
    r.code = code;
    // A row has five texts, four parameters and the remark, so a sixth text in a list is dropped
    // rather than written past the end of the array.
    for (int k = 0; k < texts.size() && k < 5; ++k)
        r.texts[std::size_t(k)] = texts.at(k);
    return r;
}

} // namespace

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, so the type has to be
// declared to it before the first table uses it. The macro must stand outside every namespace.
Q_DECLARE_METATYPE(ProgramRows)

class TestProgramFile : public QObject {
    Q_OBJECT
private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void roundTrips_data();
    void roundTrips();
    void readsMalformedFiles_data();
    void readsMalformedFiles();
    void readsAtMostTheControllersRows();
    void loadAgreesWithRead_data();
    void loadAgreesWithRead();
    void notesNameTheFindings();
    void saveReplacesWholeFile();
    void failedWriteKeepsPreviousFile();
    void uncreatableFileKeepsPreviousFile();
    void loadReportsUnreadableFile();
};

void TestProgramFile::writesExactBytes_data()
{
    QTest::addColumn<ProgramRows>("rows");
    QTest::addColumn<QByteArray>("bytes");

    // 513 is Start Single Rel, 771 Jump.
    QTest::newRow("two-row example")
        << ProgramRows{row(513, {"1", "10.5", "20", "200", "first move"}), row(771, {"0"})}
        << QByteArray("row;2;device;TQD2810\r\n513;1;10.5;20;200;first move;\r\n771;0;;;;;\r\n");
    QTest::newRow("empty program") << ProgramRows{} << QByteArray("row;0;device;TQD2810\r\n");
    // Code 0 is written as the digit 0, not as an empty field, and the four empty parameters keep
    // their semicolons, so the remark stays the sixth field.
    QTest::newRow("row without command")
        << ProgramRows{row(0, {"", "", "", "", "note"})} << QByteArray("row;1;device;TQD2810\r\n0;;;;;note;\r\n");
    QTest::newRow("code outside the catalogue")
        << ProgramRows{row(999, {"7"})} << QByteArray("row;1;device;TQD2810\r\n999;7;;;;;\r\n");
    // The largest value a uint16_t holds. Six semicolons follow it: one closes the code and five
    // close the empty texts.
    QTest::newRow("highest code") << ProgramRows{row(65535)} << QByteArray("row;1;device;TQD2810\r\n65535;;;;;;\r\n");
    // Each of the two Chinese characters takes three bytes and the ü two. The bytes are spelled
    // out so that the check does not depend on the same conversion that the writer uses.
    QTest::newRow("UTF-8 without byte-order mark")
        << ProgramRows{row(769, {"500", "", "", "", QString::fromUtf8("等待 ü")})}
        << QByteArray("row;1;device;TQD2810\r\n769;500;;;;\xe7\xad\x89\xe5\xbe\x85 \xc3\xbc;\r\n");
}

void TestProgramFile::writesExactBytes()
{
    QFETCH(ProgramRows, rows);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ProgramFile::write(rows), bytes);
}

void TestProgramFile::roundTrips_data()
{
    QTest::addColumn<ProgramRows>("rows");
    QTest::newRow("empty") << ProgramRows{};
    QTest::newRow("commands and remarks")
        << ProgramRows{row(259, {"0", "20", "200", "200", "set x"}), row(0), row(1025, {"1", "1"}),
                       row(775, {"", "", "", "", "end"})};
    // Spaces around a value, and a text of nothing but spaces, must survive: a reader that trimmed
    // fields would change the program at its next save.
    QTest::newRow("spaces kept") << ProgramRows{row(769, {" 500 ", "  ", "", "", " spaced remark "})};
    QTest::newRow("code outside the catalogue") << ProgramRows{row(999, {"1"}), row(65535)};
    QTest::newRow("non-Latin text") << ProgramRows{row(0, {"", "", "", "", QString::fromUtf8("移动 X 轴")})};
}

void TestProgramFile::roundTrips()
{
    QFETCH(ProgramRows, rows);
    const ProgramFile::ReadResult read = ProgramFile::read(ProgramFile::write(rows));
    QCOMPARE(read.rows, rows);
    // Equal rows are not enough: the header written for them must also be readable and announce
    // their exact number, for the empty program as well, where it is 0.
    QVERIFY(read.countReadable);
    QCOMPARE(read.announcedCount, qint64(rows.size()));
    QCOMPARE(read.rowLines, rows.size());
    QVERIFY(read.complete());
    QVERIFY(read.notes("p.tqd").isEmpty());
}

// The findings of a read, by name, for comparing with a table's column.
QStringList findingsOf(const ProgramFile::ReadResult &read)
{
    QStringList found;
    if (read.countMismatch())
        found << "count";
    // Rows over the controller's limit are a finding apart from "count": a header of 10003 over
    // 10003 lines agrees with its file and gives "beyond 3" alone.
    if (read.rowsBeyondLimit() > 0)
        found << QString("beyond %1").arg(read.rowsBeyondLimit());
    if (read.shortLines > 0)
        found << QString("short %1").arg(read.shortLines);
    if (read.longLines > 0)
        found << QString("long %1").arg(read.longLines);
    if (read.oddCodes > 0)
        found << QString("code %1").arg(read.oddCodes);
    if (read.longFields > 0)
        found << QString("cut %1").arg(read.longFields);
    if (read.loneCarriageReturns > 0)
        found << QString("cr %1").arg(read.loneCarriageReturns);
    if (read.invalidUtf8)
        found << "utf8";
    if (read.otherwiseChanged)
        found << "other";
    return found;
}

void TestProgramFile::readsMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ProgramRows>("rows");
    QTest::addColumn<QStringList>("findings"); // empty: read whole and exactly

    // The row lines shared by many cases below. Being a QByteArray, it also makes the plain header
    // literals joined to it with + into byte arrays.
    const QByteArray two = "513;1;2;3;4;a;\r\n771;0;;;;;\r\n";
    const ProgramRows twoRows{row(513, {"1", "2", "3", "4", "a"}), row(771, {"0"})};

    // Sound files: a save gives the same program back.
    QTest::newRow("LF alone") << QByteArray("row;2;device;TQD2810\n513;1;2;3;4;a;\n771;0;;;;;\n") << twoRows
                              << QStringList{};
    QTest::newRow("no line end after the last row")
        << QByteArray("row;2;device;TQD2810\r\n513;1;2;3;4;a;\r\n771;0;;;;;") << twoRows << QStringList{};
    QTest::newRow("header only, no line end") << QByteArray("row;0;device;TQD2810") << ProgramRows{} << QStringList{};
    // The mark is skipped at the very start of the file and is no finding. The next case has the
    // same three bytes inside a remark, where they are text and must be kept.
    QTest::newRow("byte-order mark from another editor")
        << "\xef\xbb\xbfrow;2;device;TQD2810\r\n" + two << twoRows << QStringList{};
    QTest::newRow("zero-width no-break space opening a remark")
        << QByteArray("row;1;device;TQD2810\r\n0;;;;;\xef\xbb\xbfx;\r\n")
        << ProgramRows{row(0, {"", "", "", "", QString::fromUtf8("\xef\xbb\xbfx")})} << QStringList{};
    // Six fields need five semicolons: "771;0;;;;" still splits into a code and five texts, so the
    // line does not count as short.
    QTest::newRow("no final semicolons") << QByteArray("row;2;device;TQD2810\r\n513;1;2;3;4;a\r\n771;0;;;;\r\n")
                                         << twoRows << QStringList{};

    // Files read only in part.
    QTest::newRow("count -1") << "row;-1;device;TQD2810\r\n" + two << ProgramRows{} << QStringList{"count"};
    // A count larger than the file is no reason to refuse its rows: both lines are read and the
    // difference is reported. The next case does the same with a number that fits 64 bits but not
    // 32.
    QTest::newRow("count 2000000000") << "row;2000000000;device;TQD2810\r\n" + two << twoRows << QStringList{"count"};
    QTest::newRow("count beyond 32 bits") << "row;99999999999;device;TQD2810\r\n" + two << twoRows
                                          << QStringList{"count"};
    // Twenty nines exceed the largest signed 64-bit number, so the header has no readable count
    // and no row is read, as with "abc" below.
    QTest::newRow("count beyond 64 bits") << "row;99999999999999999999;device;TQD2810\r\n" + two << ProgramRows{}
                                          << QStringList{"count"};
    // The announced count also caps the reading: with 1 announced, the second line stays unread.
    QTest::newRow("count one too small") << "row;1;device;TQD2810\r\n" + two << ProgramRows{twoRows.first()}
                                         << QStringList{"count"};
    QTest::newRow("count abc") << "row;abc;device;TQD2810\r\n" + two << ProgramRows{} << QStringList{"count"};
    QTest::newRow("header of one field") << "row\r\n" + two << ProgramRows{} << QStringList{"count"};
    QTest::newRow("count 3, five lines: three rows")
        << QByteArray("row;3;device;TQD2810\r\n1;;;;;;\r\n2;;;;;;\r\n3;;;;;;\r\n4;;;;;;\r\n5;;;;;;\r\n")
        << ProgramRows{row(1), row(2), row(3)} << QStringList{"count"};
    QTest::newRow("count 4, two lines") << "row;4;device;TQD2810\r\n" + two << twoRows << QStringList{"count"};
    // The empty line in the middle still makes a row, so later rows keep their positions. It
    // counts twice, as a short line and as a line whose code is not a number; "771" alone is short
    // but has a good code.
    QTest::newRow("lines with fewer fields")
        << QByteArray("row;3;device;TQD2810\r\n513;1;2\r\n\r\n771\r\n")
        << ProgramRows{row(513, {"1", "2"}), row(0), row(771)} << QStringList{"short 3", "code 1"};
    // The empty piece after a closing semicolon is not an extra field, but text there is: the x in
    // the second line makes it a long line.
    QTest::newRow("fields after the remarks")
        << QByteArray("row;2;device;TQD2810\r\n773;1;2;3;4;part one;part two;extra;\r\n771;0;;;;;x\r\n")
        << ProgramRows{row(773, {"1", "2", "3", "4", "part one"}), row(771, {"0"})} << QStringList{"long 2"};
    QTest::newRow("code not a number") << QByteArray("row;1;device;TQD2810\r\nabc;1;;;;;\r\n")
                                       << ProgramRows{row(0, {"1"})} << QStringList{"code 1"};
    QTest::newRow("code in hexadecimal") << QByteArray("row;1;device;TQD2810\r\n0x209;1;;;;;\r\n")
                                         << ProgramRows{row(0, {"1"})} << QStringList{"code 1"};
    // 66305 is 65536 + 769, so its low 16 bits give 769; -1 gives 65535. Both are reported,
    // because a save would write the changed number.
    QTest::newRow("code keeps its low 16 bits") << QByteArray("row;2;device;TQD2810\r\n66305;;;;;;\r\n-1;;;;;;\r\n")
                                                << ProgramRows{row(769), row(65535)} << QStringList{"code 2"};
    // The value is read correctly, yet it is a finding: a save would write 513 without the zero.
    QTest::newRow("code with a leading zero") << QByteArray("row;1;device;TQD2810\r\n0513;;;;;;\r\n")
                                              << ProgramRows{row(513)} << QStringList{"code 1"};
    // Without a line feed the whole file is one line, the header, so its count of 2 is readable
    // but no row follows. Of the three carriage returns two are counted; the one that ends the
    // text is not.
    QTest::newRow("CR line ends") << QByteArray("row;2;device;TQD2810\r513;1;2;3;4;a;\r771;0;;;;;\r")
                                  << ProgramRows{} << QStringList{"count", "cr 2"};
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The literal is split before the digits 1 and 0, since \0 followed by such a digit would be
    // read as one octal escape.
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xff\xfer\0o\0w\0;\0" "1\0;\0\r\0\n\0" "0\0;\0;\0;\0;\0;\0;\0\r\0\n\0", 36) << ProgramRows{}
        << QStringList{"count", "cr 1", "utf8"};
    // The count alone decides what is read; the words around it may differ, but a save would write
    // its own, hence "other".
    QTest::newRow("header words of another tool") << "ROW;2;Device;X\r\n" + two << twoRows << QStringList{"other"};
    QTest::newRow("count with a sign") << "row;+2;device;TQD2810\r\n" + two << twoRows << QStringList{"other"};
    QTest::newRow("empty file") << QByteArray() << ProgramRows{} << QStringList{"count"};
    QTest::newRow("remark longer than a cell takes")
        << "row;1;device;TQD2810\r\n0;1;;;;" + QByteArray(5000, 'r') + ";\r\n"
        << ProgramRows{row(0, {"1", "", "", "", QString(ProgramFile::MaxFieldChars, 'r')})} << QStringList{"cut 1"};
    // The limit counts characters, not bytes: this character takes three bytes in UTF-8, so the
    // field is three times the limit in bytes and still uncut.
    QTest::newRow("longest remark a cell takes")
        << "row;1;device;TQD2810\r\n0;1;;;;" + QString(ProgramFile::MaxFieldChars, QChar(0x7A0B)).toUtf8() + ";\r\n"
        << ProgramRows{row(0, {"1", "", "", "", QString(ProgramFile::MaxFieldChars, QChar(0x7A0B))})} << QStringList{};
    // Each of the two bad bytes becomes one replacement character, EF BF BD in UTF-8. The literal
    // is split before the b, which would otherwise be taken as another hexadecimal digit of the
    // escape.
    QTest::newRow("invalid UTF-8") << QByteArray("row;1;device;TQD2810\r\n0;;;;;a\xff\xfe" "b;\r\n")
                                   << ProgramRows{row(0, {"", "", "", "", QString::fromUtf8("a\xef\xbf\xbd\xef\xbf\xbd" "b")})}
                                   << QStringList{"utf8"};
    QTest::newRow("binary junk") << QByteArray("\x00\x01\xff\x80;\x07\n\x00\x00;;\xc3", 13) << ProgramRows{}
                                 << QStringList{"count", "utf8"};
}

void TestProgramFile::readsMalformedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ProgramRows, rows);
    QFETCH(QStringList, findings);

    const ProgramFile::ReadResult read = ProgramFile::read(bytes);
    QCOMPARE(read.rows, rows);
    QCOMPARE(findingsOf(read), findings);
    QCOMPARE(read.complete(), findings.isEmpty());
    QVERIFY(read.rows.size() <= read.rowLines);
    // Memory must follow the lines present, not the number announced: the header of 2000000000
    // above may not reserve room for that many rows. The 16 leaves room for a small first
    // allocation.
    QVERIFY(read.rows.capacity() <= qMax(read.rowLines, 16));
    // Every finding is told, one line each.
    QCOMPARE(read.notes("x.tqd").size(), findings.size());
}

// The controller holds 10,000 rows: a file of more is read up to them.
void TestProgramFile::readsAtMostTheControllersRows()
{
    QByteArray bytes = ProgramFile::header(10003) + "\r\n";
    for (int i = 0; i < 10003; ++i)
        bytes += QByteArray::number(769) + ";" + QByteArray::number(i) + ";;;;;\r\n";
    const ProgramFile::ReadResult read = ProgramFile::read(bytes);
    QCOMPARE(read.rows.size(), ProgramFile::MaxRows);
    // The first parameter numbers the rows from 0, so 9999 in the last one shows that the first
    // 10,000 were kept, in order.
    QCOMPARE(read.rows.last().parameter(0), QString("9999"));
    QCOMPARE(findingsOf(read), QStringList{"beyond 3"});
    QCOMPARE(read.notes("/d/big.tqd"),
             QStringList{QString::fromUtf8("The Controller Holds At Most 10000 Rows: The First 10000 Rows Read, 3 More "
                                           "Not Read, File Path：/d/big.tqd")});

    // Ten million empty lines under a header that announces them: no more
    // rows than the controller holds, however many lines.
    const QByteArray empty = "row;10000000;device;TQD2810\n" + QByteArray(10000000, '\n');
    const ProgramFile::ReadResult lines = ProgramFile::read(empty);
    QCOMPARE(lines.rows.size(), ProgramFile::MaxRows);
    // The lines past the limit are still counted, though they make no rows; the number of rows not
    // read comes from this count.
    QCOMPARE(lines.rowLines, 10000000);
    QVERIFY(lines.rowsBeyondLimit() > 0);
}

// Loading reads a file in pieces, keeps the lines it reads and only counts
// the rest: what it finds is what reading the whole file finds.
void TestProgramFile::loadAgreesWithRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const auto rows = [](int count, const QByteArray &line) {
        QByteArray bytes = ProgramFile::header(count) + "\r\n";
        for (int i = 0; i < count; ++i)
            bytes += line;
        return bytes;
    };
    QTest::newRow("10,000 rows") << rows(10000, "771;0;;;;;\r\n");
    QTest::newRow("10,003 rows") << rows(10003, "771;0;;;;;\r\n");
    // Cuts off the last CR LF, so the final line, one that is counted and not kept, ends with the
    // file instead.
    QTest::newRow("10,003 rows, no line end after the last") << rows(10003, "771;0;;;;;\r\n").chopped(2);
    QTest::newRow("10,000 rows and empty lines") << rows(10000, "771;0;;;;;\n") + "\n\n\n";
    // A line is 342 bytes, 6 + 333 + 3, and the file about 3.4 MB, so lines are likely to lie
    // across the borders between pieces. Two rows exceed the limit as well.
    QTest::newRow("long rows across the pieces") << rows(10002, "0;;;;;" + QByteArray(333, 'x') + ";\r\n");
    QTest::newRow("one line of 3 MB") << "row;1;device;TQD2810\r" + QByteArray(3 << 20, 'y');
    QTest::newRow("empty") << QByteArray();
}

void TestProgramFile::loadAgreesWithRead()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile file(dir.filePath("p.tqd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes QFile's buffer; before that, load could find a shorter file than the bytes
    // given to read.
    file.close();
    ProgramFile::ReadResult loaded;
    QVERIFY(ProgramFile::load(file.fileName(), &loaded));
    const ProgramFile::ReadResult read = ProgramFile::read(bytes);
    QCOMPARE(loaded.rows, read.rows);
    // Compared apart from the rows, since lines after the last kept one show up in this count
    // alone.
    QCOMPARE(loaded.rowLines, read.rowLines);
    QCOMPARE(loaded.announcedCount, read.announcedCount);
    QCOMPARE(findingsOf(loaded), findingsOf(read));
}

void TestProgramFile::notesNameTheFindings()
{
    const ProgramFile::ReadResult read = ProgramFile::read("row;4;device;TQD2810\r\n513;1\r\n");
    const QStringList notes = read.notes("/d/p.tqd");
    QCOMPARE(notes,
             (QStringList{QString::fromUtf8("Header Announces 4 Rows, File Holds 1 Row Lines, 1 Rows Read, File Path：/d/p.tqd"),
                          QString::fromUtf8("1 Row Lines Have Fewer Than Six Fields, File Path：/d/p.tqd")}));
    // With no readable count the note tells how many row lines were passed over, instead of
    // comparing two numbers.
    QCOMPARE(ProgramFile::read("row;x\r\n1;;;;;;\r\n").notes("p"),
             QStringList{QString::fromUtf8("Header Has No Row Count, 1 Row Lines Not Read, File Path：p")});
    // The first line gives two findings, an x past the remarks and a hexadecimal code; the second
    // has a carriage return inside its remark. The notes come in the order findingsOf uses.
    QCOMPARE(ProgramFile::read("row;2;device;TQD2810\r\n0x209;1;;;;;;x\r\n0;;;;;a\rb;\r\n").notes("p"),
             (QStringList{QString::fromUtf8("1 Row Lines Have Text After The Remarks Field, Not Read, File Path：p"),
                          QString::fromUtf8("1 Row Lines Have A Command Code That Is Not A Number From 0 To 65535, "
                                            "Read As Another Code Or None, File Path：p"),
                          QString::fromUtf8("1 Carriage Returns Without A Line Feed (Line Ends Other Than CR LF Or "
                                            "LF), Read As Text, File Path：p")}));
    // "Device" differs from the header a save writes, but no note tells of it while the count is
    // also wrong. In the next check it is the sole finding and gets the note.
    QCOMPARE(ProgramFile::read("row;2;Device;TQD2810\r\n").notes("p"),
             (QStringList{QString::fromUtf8("Header Announces 2 Rows, File Holds 0 Row Lines, 0 Rows Read, "
                                            "File Path：p")}));
    QCOMPARE(ProgramFile::read("row;0;Device;TQD2810\r\n").notes("p"),
             (QStringList{QString::fromUtf8("File Holds Text The Program Does Not Keep, Saving Would Change It, File "
                                            "Path：p")}));
}

void TestProgramFile::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tqd");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far longer than the new one of 34 bytes, so writing over its start
        // without cutting it would leave x's behind and fail the comparison.
        old.write(QByteArray(4096, 'x'));
    }
    const ProgramRows rows{row(771, {"0"})};
    QString error;
    QVERIFY2(ProgramFile::save(path, rows, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ProgramFile::write(rows));
    // Hidden files are listed too, so a temporary file left beside the program would show even if
    // its name began with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.tqd"});
}

void TestProgramFile::failedWriteKeepsPreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tqd");
    const ProgramRows before{row(769, {"500"})};
    QVERIFY(ProgramFile::save(path, before));

    // The new file outgrows what the process may write: the write fails half
    // way, even for root.
    ProgramRows big(2000, row(513, {"1", "10.5", "20", "200", "a remark long enough to fill the file"}));
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, whose
    // system text is the "File too large" expected below.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Just the soft limit is lowered; with the hard limit unchanged, the process may raise it
    // again without special rights.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = ProgramFile::save(path, big, &error);
    // Limit and handler are restored before the checks: a failing QVERIFY returns from the
    // function at once, and later tests would then run under the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(error, QString("File too large"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ProgramFile::write(before));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.tqd"});

    QVERIFY(!ProgramFile::save(dir.filePath("missing/p.tqd"), before, &error));
    // Here the path runs through an ordinary file as if it were a directory, so nothing can be
    // created there.
    QVERIFY(!ProgramFile::save(path + "/p.tqd", before, &error));
}

void TestProgramFile::uncreatableFileKeepsPreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tqd");
    const ProgramRows before{row(769, {"500"})};
    QVERIFY(ProgramFile::save(path, before));

    // No file may be opened at all (the process's descriptor limit sits at
    // the lowest free descriptor), so the new file cannot even be created;
    // unlike a read-only directory this holds for root as well.
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &old), 0);
    // dup returns the lowest free descriptor. The limit is one above the highest number that may
    // be opened, so with 0 to 4 in use dup gives 5, and a limit of 5 leaves no number free.
    const int lowestFree = dup(0);
    QVERIFY(lowestFree >= 0);
    close(lowestFree);
    struct rlimit none = old;
    none.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &none), 0);
    QString error;
    const bool saved = ProgramFile::save(path, {row(771), row(772)}, &error);
    // Must come before the checks and before QFile opens the program again, which needs a
    // descriptor itself.
    setrlimit(RLIMIT_NOFILE, &old);

    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ProgramFile::write(before));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.tqd"});
}

void TestProgramFile::loadReportsUnreadableFile()
{
    QTemporaryDir dir;
    ProgramFile::ReadResult result;
    QString error;
    QVERIFY(!ProgramFile::load(dir.filePath("none.tqd"), &result, &error));
    QVERIFY(!error.isEmpty());
    // A directory exists but cannot be read as a file, so this must fail like the path that does
    // not exist.
    QVERIFY(!ProgramFile::load(dir.path(), &result, &error));

    QFile file(dir.filePath("p.tqd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("row;1;device;TQD2810\n771;3;;;;;\n");
    file.close();
    QVERIFY(ProgramFile::load(file.fileName(), &result, &error));
    QCOMPARE(result.rows, (ProgramRows{row(771, {"3"})}));

    // A file larger than any program file is refused before a byte of it is
    // read (the 2.5 GB file is sparse: it takes no disk).
    for (const qint64 size : {ProgramFile::MaxFileBytes + 1, qint64(2500) * 1000 * 1000}) {
        QFile huge(dir.filePath("huge.tqd"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // The file begins as a sound program of one row, so its size is the one reason to refuse
        // it; resize then extends it.
        QVERIFY(huge.write(ProgramFile::header(1) + "\r\n771;3;;;;;\r\n") > 0);
        QVERIFY(huge.resize(size));
        huge.close();
        // The result still holds the row of the successful load above. Emptied here, it shows
        // below that the refused load added no rows.
        result = {};
        QVERIFY(!ProgramFile::load(huge.fileName(), &result, &error));
        QCOMPARE(error, QString("The File Is Larger Than 64 MiB (%1 Bytes): Not A Program File Of At Most 10000 "
                                "Rows").arg(size));
        QVERIFY(result.rows.isEmpty());
    }
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProgramFile)
#include "tst_programfile.moc"
