// Failures the library reports: bad addresses, ids that are not open, double
// open, null records, and downloads refused locally or by the controller.
#include "libraryfixture.h"
#include "operationcalls.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Drives the library into its failure cases and compares the code it returns with the expected
// one. initTestCase starts one simulator, opened under id 0, which the tests share along with a
// temporary folder. Tests that open, close or need an unopened device use other ids, so the shared
// connection stays up. The simulator's program storage is shared as well, so a test that fills it
// has to empty it again.
class TestLibraryErrors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // The option makes the simulator print the requests it receives; downloadRefusedLocally
        // searches that output.
        QVERIFY(m_controller.start({QStringLiteral("--log-requests")}));
    }

    void badAddress_data()
    {
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<int>("port");
        QTest::newRow("empty") << QByteArray("") << 8088;
        QTest::newRow("three groups") << QByteArray("127.0.0.") << 8088;
        QTest::newRow("group over 255") << QByteArray("127.0.0.256") << 8088;
        QTest::newRow("leading zero") << QByteArray("127.0.0.01") << 8088;
        QTest::newRow("trailing space") << QByteArray("127.0.0.1 ") << 8088;
        QTest::newRow("host name") << QByteArray("localhost") << 8088;
        QTest::newRow("ipv6") << QByteArray("::1") << 8088;
        // One byte more than the longest dotted address, 15 characters, can have.
        QTest::newRow("16 bytes") << QByteArray("127.100.200.2500") << 8088;
        QTest::newRow("port 0") << QByteArray("127.0.0.1") << 0;
        QTest::newRow("port 65536") << QByteArray("127.0.0.1") << 65536;
        QTest::newRow("negative port") << QByteArray("127.0.0.1") << -1;
    }
    void badAddress()
    {
        QFETCH(QByteArray, ip);
        QFETCH(int, port);
        QCOMPARE(TQD2810_Open_Device(7, ip.constData(), port), int(TQD_ERR_BAD_ADDRESS));
        // A failed open must leave nothing behind under the id, so closing it answers that it is
        // not open.
        QCOMPARE(TQD2810_Close_Device(7), int(TQD_ERR_NOT_OPEN));
    }

    void nullAddressIsBad()
    {
        QCOMPARE(TQD2810_Open_Device(7, nullptr, 8088), int(TQD_ERR_BAD_ADDRESS));
    }

    void addressTextIsReadOnlyUpToItsBound()
    {
        // 16 bytes without a terminator: the library must stop reading at 16.
        const char unterminated[16] = {'1', '2', '7', '.', '0', '.', '0', '.', '1',
                                       '1', '1', '1', '1', '1', '1', '1'};
        QCOMPARE(TQD2810_Open_Device(7, unterminated, 8088), int(TQD_ERR_BAD_ADDRESS));
    }

    void closedPortIsRefusedQuickly()
    {
        // Port 0 lets the system pick a free port. Once the server is closed nothing should listen
        // on that number, so connecting to it is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(TQD2810_Open_Device(8, "127.0.0.1", port), int(TQD_ERR_CONNECT));
        // The loopback refuses at once; the bound tells that apart from a call that waits for a
        // timeout before it fails.
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(TQD2810_Close_Device(8), int(TQD_ERR_NOT_OPEN));
    }

    void idNotOpen_data()
    {
        QTest::addColumn<int>("which");
        const auto &calls = allOperationsButOpen();
        // The row carries an index into the shared list, and the entry's name becomes the row's
        // name, so a failure shows which operation it was.
        for (int i = 0; i < calls.size(); ++i)
            QTest::newRow(calls[i].name) << i;
    }
    void idNotOpen()
    {
        QFETCH(int, which);
        // No test opens id 42, so it is unknown to the library whatever ran before.
        QCOMPARE(allOperationsButOpen()[which].call(42), int(TQD_ERR_NOT_OPEN));
    }

    void doubleOpenAndClose()
    {
        const QByteArray ip = "127.0.0.1";
        // The simulator already serves id 0, so id 3 is a second connection to the same controller
        // at the same time.
        const int port = m_controller.sim.port();
        QCOMPARE(TQD2810_Open_Device(3, ip.constData(), port), int(TQD_OK));
        QCOMPARE(TQD2810_Open_Device(3, ip.constData(), port), int(TQD_ERR_ALREADY_OPEN));
        machine_status status;
        // The status call answers 1 on success, where the other calls here answer TQD_OK. It also
        // shows that the refused second open left the first connection working.
        QCOMPARE(TQD2810_Get_Machine_Status(3, &status), 1);
        QCOMPARE(TQD2810_Close_Device(3), int(TQD_OK));
        QCOMPARE(TQD2810_Close_Device(3), int(TQD_ERR_NOT_OPEN));
        QCOMPARE(TQD2810_Get_Machine_Status(3, &status), int(TQD_ERR_NOT_OPEN));
        // The id is free again.
        QCOMPARE(TQD2810_Open_Device(3, ip.constData(), port), int(TQD_OK));
        QCOMPARE(TQD2810_Close_Device(3), int(TQD_OK));
    }

    void nullPointers()
    {
        // The id is open, so the null pointer is the only thing wrong with each call.
        const int id = m_controller.id();
        QCOMPARE(TQD2810_Get_Machine_Status(id, nullptr), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(TQD2810_Get_Device_Para(id, nullptr), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(TQD2810_Set_Device_Para(id, nullptr), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(TQD2810_Get_Version_Info(id, nullptr), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(TQD2810_Download_File(id, nullptr, 2), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(TQD2810_Start_Auto_Run(id, nullptr), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(TQD2810_Delete_Script_File(id, nullptr), int(TQD_ERR_BAD_ARGUMENT));
    }

    // Refused before anything is sent: the controller never sees a download.
    void downloadRefusedLocally_data()
    {
        // The size column also says what to prepare: -1 creates nothing, -2 makes a folder, and
        // zero or more writes a file of that many zero bytes.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        // 25 letters and the 4 of the suffix make 29 bytes; the row that puts one x in front has
        // the 30 that are refused.
        const QString name29 = QString(25, QLatin1Char('n')) + QStringLiteral(".elo");
        QTest::newRow("missing file") << QString() << -1 << 2 << int(TQD_ERR_FILE_UNREADABLE);
        QTest::newRow("directory") << QStringLiteral("folder") << -2 << 2 << int(TQD_ERR_FILE_UNREADABLE);
        // The excess is one program record of 20 bytes here and a single byte for the firmware
        // below.
        QTest::newRow("program over limit") << QStringLiteral("big.elo") << int(TQD_MAX_PROGRAM_BYTES) + 20 << 2
                                            << int(TQD_ERR_FILE_TOO_LARGE);
        QTest::newRow("firmware over limit") << QStringLiteral("big.bin") << int(TQD_MAX_FIRMWARE_BYTES) + 1 << 1
                                             << int(TQD_ERR_FILE_TOO_LARGE);
        QTest::newRow("name of 30 bytes") << QString(name29).prepend(QLatin1Char('x')) << 20 << 2
                                          << int(TQD_ERR_BAD_NAME);
        QTest::newRow("kind 0") << QStringLiteral("k0.elo") << 20 << 0 << int(TQD_ERR_BAD_KIND);
        QTest::newRow("kind 3") << QStringLiteral("k3.elo") << 20 << 3 << int(TQD_ERR_BAD_KIND);
    }
    void downloadRefusedLocally()
    {
        QFETCH(QString, fileName);
        QFETCH(int, size);
        QFETCH(int, kind);
        QFETCH(int, expected);
        QString path = m_files.filePath(fileName.isEmpty() ? QStringLiteral("absent.elo") : fileName);
        if (size == -2)
            QVERIFY(QDir().mkpath(path));
        else if (size >= 0)
            QVERIFY(writeFile(path, QByteArray(size, '\0')));
        // The output of the shared simulator may already hold requests of earlier tests, so only
        // what is printed from here on is searched.
        const int from = m_controller.sim.output().size();
        QCOMPARE(TQD2810_Download_File(m_controller.id(), path.toLocal8Bit().constData(), kind), expected);
        // The get-para that follows shows in the log: had a download been
        // sent, its line would stand before it.
        device_para para;
        QCOMPARE(TQD2810_Get_Device_Para(m_controller.id(), &para), int(TQD_OK));
        // The simulator is another process and its output arrives with a delay; looking for a
        // download line before this one has come would prove nothing.
        QVERIFY(m_controller.sim.waitForOutput("request get-para\n", 3000, from));
        QVERIFY(!m_controller.sim.output().mid(from).contains("request download"));
    }

    void pathEndingInSeparatorHasNoName()
    {
        // The program's name is the part after the last separator, here empty. The answer is a bad
        // name and not an unreadable file, unlike for the folder without a separator in the table
        // above.
        const QByteArray path = m_files.path().toLocal8Bit() + '/';
        QCOMPARE(TQD2810_Download_File(m_controller.id(), path.constData(), 2), int(TQD_ERR_BAD_NAME));
    }

    void startAndDeleteNamesAreBounded()
    {
        // 30 bytes is one too many, as for a download, and the empty name below is the other end
        // of the range.
        const QByteArray longName(30, 'a');
        QCOMPARE(TQD2810_Start_Auto_Run(m_controller.id(), longName.constData()), int(TQD_ERR_BAD_NAME));
        QCOMPARE(TQD2810_Delete_Script_File(m_controller.id(), ""), int(TQD_ERR_BAD_NAME));
    }

    void downloadRefusedByController_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        // 21 bytes are one whole record of 20 and one byte left over.
        QTest::newRow("program not a multiple of 20")
            << QByteArray(21, '\0') << 2 << int(TQD_ERR_BAD_PROGRAM);
        QByteArray badCrc = firmwareImage(300, QByteArray("payload"));
        // Byte 12 is the first of the checksum, after 4 bytes each of magic, version and length.
        // The exclusive or flips four of its bits, so the checksum surely differs while the
        // payload stays as it was.
        badCrc[12] = static_cast<char>(badCrc[12] ^ 0x55);
        QTest::newRow("firmware with wrong crc") << badCrc << 1 << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("firmware garbage") << QByteArray("not an image at all") << 1 << int(TQD_ERR_BAD_FIRMWARE);
    }
    void downloadRefusedByController()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(int, expected);
        // Every row writes this same path; opening it for writing empties it first, so nothing of
        // the previous row's content is left.
        const QString path = m_files.filePath(QStringLiteral("refused.elo"));
        QVERIFY(writeFile(path, content));
        // The version is read before and after: a refused image, which here would carry version
        // 300, must not replace the installed firmware.
        version_info before;
        QCOMPARE(TQD2810_Get_Version_Info(m_controller.id(), &before), int(TQD_OK));
        QCOMPARE(TQD2810_Download_File(m_controller.id(), path.toLocal8Bit().constData(), kind), expected);
        machine_status status;
        QCOMPARE(TQD2810_Get_Machine_Status(m_controller.id(), &status), 1);
        QVERIFY(!storedPrograms(status).contains(QStringLiteral("refused.elo")));
        version_info after;
        QCOMPARE(TQD2810_Get_Version_Info(m_controller.id(), &after), int(TQD_OK));
        QCOMPARE(after.firmware_version, before.firmware_version);
    }

    void storageHoldsTwentyPrograms()
    {
        // One record of 20 bytes is the smallest program that passes the check for a multiple of
        // 20.
        const QByteArray program = programRecord(0x0307, 0);
        // This needs every place in the storage to be free. The tests before it leave none taken,
        // because the downloads they try are refused.
        for (int i = 0; i < TQD_MAX_PROGRAMS; ++i) {
            const QString path = m_files.filePath(QStringLiteral("p%1.elo").arg(i));
            QVERIFY(writeFile(path, program));
            QCOMPARE(TQD2810_Download_File(m_controller.id(), path.toLocal8Bit().constData(), 2), int(TQD_OK));
        }
        const QString extra = m_files.filePath(QStringLiteral("extra.elo"));
        QVERIFY(writeFile(extra, program));
        QCOMPARE(TQD2810_Download_File(m_controller.id(), extra.toLocal8Bit().constData(), 2),
                 int(TQD_ERR_STORAGE_FULL));
        // Replacing a stored name needs no new entry.
        const QString again = m_files.filePath(QStringLiteral("p7.elo"));
        QCOMPARE(TQD2810_Download_File(m_controller.id(), again.toLocal8Bit().constData(), 2), int(TQD_OK));

        machine_status status;
        QCOMPARE(TQD2810_Get_Machine_Status(m_controller.id(), &status), 1);
        QCOMPARE(storedPrograms(status).size(), int(TQD_MAX_PROGRAMS));
        // The refused program must not have pushed out a stored one or taken its place.
        QVERIFY(!storedPrograms(status).contains(QStringLiteral("extra.elo")));

        // Empties the storage again and shows at the same time that every stored name can be
        // deleted. The second deletion of p0.elo then finds nothing, so the first one really
        // removed it.
        for (int i = 0; i < TQD_MAX_PROGRAMS; ++i)
            QCOMPARE(TQD2810_Delete_Script_File(m_controller.id(), qPrintable(QStringLiteral("p%1.elo").arg(i))),
                     int(TQD_OK));
        QCOMPARE(TQD2810_Delete_Script_File(m_controller.id(), "p0.elo"), int(TQD_ERR_NO_SUCH_PROGRAM));
    }

private:
    QTemporaryDir m_files;
    // Its destructor closes id 0 before its simulator member is destroyed, so the library lets go
    // of the connection while the process object still exists.
    OpenedController m_controller{0};
};

QTEST_GUILESS_MAIN(TestLibraryErrors)
#include "tst_errors.moc"
