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

ProgramRow row(uint16_t code, const QStringList &texts = {})
{
    ProgramRow r;
    r.code = code;
    for (int k = 0; k < texts.size() && k < 5; ++k)
        r.texts[std::size_t(k)] = texts.at(k);
    return r;
}

} // namespace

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
    void readsFieldsByPosition();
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
    QTest::newRow("row without command")
        << ProgramRows{row(0, {"", "", "", "", "note"})} << QByteArray("row;1;device;TQD2810\r\n0;;;;;note;\r\n");
    QTest::newRow("code outside the catalogue")
        << ProgramRows{row(999, {"7"})} << QByteArray("row;1;device;TQD2810\r\n999;7;;;;;\r\n");
    QTest::newRow("highest code") << ProgramRows{row(65535)} << QByteArray("row;1;device;TQD2810\r\n65535;;;;;;\r\n");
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
    QTest::newRow("spaces kept") << ProgramRows{row(769, {" 500 ", "  ", "", "", " spaced remark "})};
    QTest::newRow("code outside the catalogue") << ProgramRows{row(999, {"1"}), row(65535)};
    QTest::newRow("non-Latin text") << ProgramRows{row(0, {"", "", "", "", QString::fromUtf8("移动 X 轴")})};
}

void TestProgramFile::roundTrips()
{
    QFETCH(ProgramRows, rows);
    const ProgramFile::ReadResult read = ProgramFile::read(ProgramFile::write(rows));
    QCOMPARE(read.rows, rows);
    QVERIFY(read.countReadable);
    QCOMPARE(read.announcedCount, qint64(rows.size()));
    QCOMPARE(read.rowLines, rows.size());
    QVERIFY(!read.countMismatch());
    QCOMPARE(read.shortLines, 0);
    QVERIFY(!read.invalidUtf8);
    QVERIFY(read.notes("p.tqd").isEmpty());
}

void TestProgramFile::readsMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ProgramRows>("rows");
    QTest::addColumn<bool>("mismatch");
    QTest::addColumn<int>("shortLines");
    QTest::addColumn<bool>("invalidUtf8");

    const QByteArray two = "513;1;2;3;4;a;\r\n771;0;;;;;\r\n";
    const ProgramRows twoRows{row(513, {"1", "2", "3", "4", "a"}), row(771, {"0"})};

    QTest::newRow("LF alone") << QByteArray("row;2;device;TQD2810\n513;1;2;3;4;a;\n771;0;;;;;\n") << twoRows << false
                              << 0 << false;
    QTest::newRow("no line end after the last row")
        << QByteArray("row;2;device;TQD2810\r\n513;1;2;3;4;a;\r\n771;0;;;;;") << twoRows << false << 0 << false;
    QTest::newRow("count -1") << "row;-1;device;TQD2810\r\n" + two << ProgramRows{} << true << 0 << false;
    QTest::newRow("count 2000000000") << "row;2000000000;device;TQD2810\r\n" + two << twoRows << true << 0 << false;
    QTest::newRow("count beyond 32 bits") << "row;99999999999;device;TQD2810\r\n" + two << twoRows << true << 0
                                          << false;
    QTest::newRow("count abc") << "row;abc;device;TQD2810\r\n" + two << ProgramRows{} << true << 0 << false;
    QTest::newRow("header of one field") << "row\r\n" + two << ProgramRows{} << true << 0 << false;
    QTest::newRow("count 3, five lines: three rows")
        << QByteArray("row;3;device;TQD2810\r\n1;;;;;;\r\n2;;;;;;\r\n3;;;;;;\r\n4;;;;;;\r\n5;;;;;;\r\n")
        << ProgramRows{row(1), row(2), row(3)} << true << 0 << false;
    QTest::newRow("count 4, two lines") << "row;4;device;TQD2810\r\n" + two << twoRows << true << 0 << false;
    QTest::newRow("lines with fewer fields")
        << QByteArray("row;3;device;TQD2810\r\n513;1;2\r\n\r\n771\r\n")
        << ProgramRows{row(513, {"1", "2"}), row(0), row(771)} << false << 3 << false;
    QTest::newRow("code not a number") << QByteArray("row;1;device;TQD2810\r\nabc;1;;;;;\r\n")
                                       << ProgramRows{row(0, {"1"})} << false << 0 << false;
    QTest::newRow("code keeps its low 16 bits") << QByteArray("row;2;device;TQD2810\r\n66305;;;;;;\r\n-1;;;;;;\r\n")
                                                << ProgramRows{row(769), row(65535)} << false << 0 << false;
    QTest::newRow("empty file") << QByteArray() << ProgramRows{} << true << 0 << false;
    QTest::newRow("header only, no line end") << QByteArray("row;0;device;TQD2810") << ProgramRows{} << false << 0
                                              << false;
    QTest::newRow("invalid UTF-8") << QByteArray("row;1;device;TQD2810\r\n0;;;;;a\xff\xfe" "b;\r\n")
                                   << ProgramRows{row(0, {"", "", "", "", QString::fromUtf8("a\xef\xbf\xbd\xef\xbf\xbd" "b")})}
                                   << false << 0 << true;
    QTest::newRow("binary junk") << QByteArray("\x00\x01\xff\x80;\x07\n\x00\x00;;\xc3", 13) << ProgramRows{} << true
                                 << 0 << true;
    QTest::newRow("byte-order mark from another editor")
        << "\xef\xbb\xbfrow;2;device;TQD2810\r\n" + two << twoRows << false << 0 << false;
}

void TestProgramFile::readsMalformedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ProgramRows, rows);
    QFETCH(bool, mismatch);
    QFETCH(int, shortLines);
    QFETCH(bool, invalidUtf8);

    const ProgramFile::ReadResult read = ProgramFile::read(bytes);
    QCOMPARE(read.rows, rows);
    QCOMPARE(read.countMismatch(), mismatch);
    QCOMPARE(read.shortLines, shortLines);
    QCOMPARE(read.invalidUtf8, invalidUtf8);
    QVERIFY(read.rows.size() <= read.rowLines);
    QVERIFY(read.rows.capacity() <= qMax(read.rowLines, 16));
    QCOMPARE(read.notes("x.tqd").isEmpty(), !mismatch && shortLines == 0 && !invalidUtf8);
}

void TestProgramFile::readsFieldsByPosition()
{
    // A ";" inside a remark written by another tool splits it: the fields
    // shift and the rest of the line is not read.
    const ProgramFile::ReadResult read =
        ProgramFile::read("row;1;device;TQD2810\r\n773;1;2;3;4;part one;part two;extra;\r\n");
    QCOMPARE(read.rows, (ProgramRows{row(773, {"1", "2", "3", "4", "part one"})}));
    QCOMPARE(read.shortLines, 0);
}

void TestProgramFile::notesNameTheFindings()
{
    const ProgramFile::ReadResult read = ProgramFile::read("row;4;device;TQD2810\r\n513;1\r\n");
    const QStringList notes = read.notes("/d/p.tqd");
    QCOMPARE(notes,
             (QStringList{QString::fromUtf8("Header Announces 4 Rows, File Holds 1 Row Lines, 1 Rows Read, File Path：/d/p.tqd"),
                          QString::fromUtf8("1 Row Lines Have Fewer Than Six Fields, File Path：/d/p.tqd")}));
    QCOMPARE(ProgramFile::read("row;x\r\n1;;;;;;\r\n").notes("p"),
             QStringList{QString::fromUtf8("Header Has No Row Count, 1 Row Lines Not Read, File Path：p")});
}

void TestProgramFile::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tqd");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    const ProgramRows rows{row(771, {"0"})};
    QString error;
    QVERIFY2(ProgramFile::save(path, rows, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ProgramFile::write(rows));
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
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = ProgramFile::save(path, big, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ProgramFile::write(before));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.tqd"});

    QVERIFY(!ProgramFile::save(dir.filePath("missing/p.tqd"), before, &error));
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
    const int lowestFree = dup(0);
    QVERIFY(lowestFree >= 0);
    close(lowestFree);
    struct rlimit none = old;
    none.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &none), 0);
    QString error;
    const bool saved = ProgramFile::save(path, {row(771), row(772)}, &error);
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
    QVERIFY(!ProgramFile::load(dir.path(), &result, &error));

    QFile file(dir.filePath("p.tqd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("row;1;device;TQD2810\n771;3;;;;;\n");
    file.close();
    QVERIFY(ProgramFile::load(file.fileName(), &result, &error));
    QCOMPARE(result.rows, (ProgramRows{row(771, {"3"})}));
}

QTEST_GUILESS_MAIN(TestProgramFile)
#include "tst_programfile.moc"
