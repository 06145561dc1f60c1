// The controller's flash: what survives a restart, what the program store
// refuses, and which firmware images are accepted.
#include "controllercore.h"
#include "firmwareimage.h"
#include "flashstore.h"
#include "programwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace sim;

namespace {

std::vector<uint8_t> rows(int count)
{
    test::ProgramWriter w;
    for (int i = 0; i < count; ++i)
        w.row(test::Sleep, {double(i)});
    return w.bytes();
}

QStringList names(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &n : list)
        out << QString::fromLatin1(n.data(), int(n.size()));
    return out;
}

QStringList statusNames(const machine_status &s)
{
    QStringList out;
    for (const auto &entry : s.file_name)
        if (entry[0])
            out << QString::fromLatin1(entry, int(strnlen(entry, sizeof entry)));
    return out;
}

// A controller whose flash lives in a fresh state directory inside a
// temporary folder, so tests can see anything written beside it.
struct Fixture {
    QTemporaryDir root;
    QString stateDir = root.path() + "/state";
    std::shared_ptr<FlashStore> store = std::make_shared<FlashStore>(stateDir.toStdString());
    std::unique_ptr<ControllerCore> core = std::make_unique<ControllerCore>(store);

    void restart()
    {
        core.reset();
        store = std::make_shared<FlashStore>(stateDir.toStdString());
        core = std::make_unique<ControllerCore>(store);
    }
};

} // namespace

Q_DECLARE_METATYPE(std::vector<uint8_t>)

class TestFlash : public QObject {
    Q_OBJECT
private slots:
    void factoryState()
    {
        Fixture f;
        const device_para p = f.core->para();
        QCOMPARE(p.id, 1u);
        QCOMPARE(QByteArray(p.ip, int(strnlen(p.ip, sizeof p.ip))), QByteArray("127.0.0.1"));
        QCOMPARE(p.port, 8088);
        QCOMPARE(p.soft_limit_min[2], -1000);
        QCOMPARE(p.soft_limit_max[0], 1000);
        QCOMPARE(p.home_time[1], 60);
        QCOMPARE(f.core->firmwareVersion(), 100u);
        QVERIFY(f.core->serialNumber() != 0);
        QVERIFY(f.core->programNames().empty());
        QVERIFY(f.store->warnings().empty());
    }

    void everythingSurvivesARestart()
    {
        Fixture f;
        device_para p = f.core->para();
        std::memcpy(p.ip, "127.100.200.250", 15); // fills the field, no terminator
        p.port = 9001;
        p.soft_limit_max[1] = 500;
        p.home_time[2] = 7;
        QCOMPARE(f.core->setPara(p), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("second", rows(2)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("first", rows(1)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("gone", rows(1)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("second", rows(3)), int(TQD_OK)); // replaced in place
        QCOMPARE(f.core->deleteProgram("gone"), int(TQD_OK));
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(205, {1, 2, 3})), int(TQD_OK));
        const uint32_t serial = f.core->serialNumber();

        f.restart();
        const device_para back = f.store->para();
        QVERIFY(std::memcmp(&p, &back, sizeof p) == 0);
        QCOMPARE(f.core->para().port, 9001);
        QCOMPARE(names(f.core->programNames()), QStringList({"second", "first"}));
        QCOMPARE(statusNames(f.core->status()), QStringList({"second", "first"}));
        QCOMPARE(f.store->program("second"), rows(3));
        QCOMPARE(f.core->firmwareVersion(), 205u);
        QCOMPARE(f.core->serialNumber(), serial);
        QVERIFY(f.store->warnings().empty());
    }

    void leftoversOfInterruptedWritesAreDiscarded()
    {
        Fixture f;
        QCOMPARE(f.core->storeProgram("kept", rows(1)), int(TQD_OK));
        // A program file the index never listed (store interrupted before the
        // index was renamed) and a half-written temporary file.
        for (const QString &name : {QString::fromStdString(programFileName("orphan")), QString("para.bin.tmp")}) {
            QFile file(f.stateDir + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(20, '\0'));
        }
        f.restart();
        QCOMPARE(names(f.core->programNames()), QStringList({"kept"}));
        QVERIFY(!QFile::exists(f.stateDir + "/" + QString::fromStdString(programFileName("orphan"))));
        QVERIFY(!QFile::exists(f.stateDir + "/para.bin.tmp"));
        QCOMPARE(f.core->para().port, 8088);
    }

    void badNamesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("30 bytes") << QByteArray(30, 'a');
        QTest::newRow("slash") << QByteArray("../evil");
        QTest::newRow("inner slash") << QByteArray("a/b");
        QTest::newRow("backslash") << QByteArray("a\\b");
        QTest::newRow("dot dot") << QByteArray("..");
        QTest::newRow("dot dot inside") << QByteArray("x..y");
        QTest::newRow("NUL") << QByteArray("ab\0cd", 5);
    }
    void badNamesAreRefused()
    {
        QFETCH(QByteArray, name);
        Fixture f;
        const std::string n(name.constData(), std::size_t(name.size()));
        QCOMPARE(f.core->storeProgram(n, rows(1)), int(TQD_ERR_BAD_NAME));
        QCOMPARE(f.core->deleteProgram(n), int(TQD_ERR_BAD_NAME));
        QCOMPARE(f.core->startProgram(n), int(TQD_ERR_BAD_NAME));
        QVERIFY(f.core->programNames().empty());
        // Nothing appeared beside the state directory.
        QCOMPARE(QDir(f.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"state"}));
    }

    void storedFilesAreNamedFromTheEncodedName()
    {
        Fixture f;
        const std::string odd[] = {std::string(29, 'z'), "a b.elo", "-rf *", "%2e%2e", "caf\xe9", "prog-00"};
        for (const std::string &n : odd)
            QCOMPARE(f.core->storeProgram(n, rows(1)), int(TQD_OK));
        const QStringList files = QDir(f.stateDir).entryList(QStringList("prog-*"), QDir::Files);
        QCOMPARE(files.size(), 6);
        for (const QString &file : files)
            QVERIFY2(QRegularExpression("^prog-[0-9a-f]+\\.elo$").match(file).hasMatch(), qPrintable(file));
        f.restart();
        QCOMPARE(f.core->programNames().size(), std::size_t(6));
        QCOMPARE(f.core->programNames()[4], std::string("caf\xe9"));
    }

    void storageHoldsTwentyPrograms()
    {
        Fixture f;
        for (int i = 0; i < TQD_MAX_PROGRAMS; ++i)
            QCOMPARE(f.core->storeProgram("p" + std::to_string(i), rows(1)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("one more", rows(1)), int(TQD_ERR_STORAGE_FULL));
        QCOMPARE(f.core->storeProgram("p7", rows(4)), int(TQD_OK)); // replacing needs no room
        QCOMPARE(f.core->programNames()[7], std::string("p7"));
        QCOMPARE(f.store->program("p7"), rows(4));
        QCOMPARE(f.core->deleteProgram("p0"), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("one more", rows(1)), int(TQD_OK));
        const machine_status s = f.core->status();
        QCOMPARE(QByteArray(s.file_name[0]), QByteArray("p1"));
        QCOMPARE(QByteArray(s.file_name[19]), QByteArray("one more"));
    }

    void programSizesAreChecked_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        QTest::newRow("no rows") << 0 << int(TQD_OK);
        QTest::newRow("one byte short") << 19 << int(TQD_ERR_BAD_PROGRAM);
        QTest::newRow("one byte over") << 41 << int(TQD_ERR_BAD_PROGRAM);
        QTest::newRow("largest") << int(TQD_MAX_PROGRAM_BYTES) << int(TQD_OK);
        QTest::newRow("one row too many") << int(TQD_MAX_PROGRAM_BYTES) + 20 << int(TQD_ERR_FILE_TOO_LARGE);
    }
    void programSizesAreChecked()
    {
        QFETCH(int, size);
        QFETCH(int, expected);
        Fixture f;
        QCOMPARE(f.core->storeProgram("prog", std::vector<uint8_t>(std::size_t(size), 0)), expected);
        QCOMPARE(f.core->programNames().size(), std::size_t(expected == TQD_OK ? 1 : 0));
    }

    void deletingAnUnknownProgram()
    {
        Fixture f;
        QCOMPARE(f.core->deleteProgram("nothing"), int(TQD_ERR_NO_SUCH_PROGRAM));
    }

    void parameterSetsWithCrossedSoftLimitsAreRefused()
    {
        Fixture f;
        device_para p = f.core->para();
        p.soft_limit_min[1] = 10;
        p.soft_limit_max[1] = -10;
        QCOMPARE(f.core->setPara(p), int(TQD_ERR_BAD_ARGUMENT));
        QCOMPARE(f.core->para().soft_limit_min[1], -1000);
    }

    void crcIsTheCommonCrc32()
    {
        const char check[] = "123456789";
        QCOMPARE(crc32(reinterpret_cast<const uint8_t *>(check), 9), 0xCBF43926u);
    }

    void firmwareImages_data()
    {
        const std::vector<uint8_t> payload{'f', 'i', 'r', 'm', 'w', 'a', 'r', 'e'};
        const std::vector<uint8_t> valid = makeFirmwareImage(321, payload);
        auto changed = [&](int offset, uint8_t value) {
            std::vector<uint8_t> image = valid;
            image[std::size_t(offset)] = value;
            return image;
        };
        std::vector<uint8_t> extra = valid;
        extra.push_back(0);
        std::vector<uint8_t> oversize = makeFirmwareImage(400, std::vector<uint8_t>(TQD_MAX_FIRMWARE_BYTES, 7));

        QTest::addColumn<std::vector<uint8_t>>("image");
        QTest::addColumn<int>("expected");
        QTest::newRow("valid") << valid << int(TQD_OK);
        QTest::newRow("empty payload") << makeFirmwareImage(322, {}) << int(TQD_OK);
        QTest::newRow("nothing") << std::vector<uint8_t>() << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("header only part") << std::vector<uint8_t>(valid.begin(), valid.begin() + 15)
                                          << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("bad magic") << changed(3, 'X') << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("length too large") << changed(8, 9) << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("byte beyond the payload") << extra << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("truncated payload") << std::vector<uint8_t>(valid.begin(), valid.end() - 1)
                                           << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("crc wrong") << changed(12, valid[12] ^ 1) << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("payload corrupted") << changed(16, 'F') << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("too large") << oversize << int(TQD_ERR_FILE_TOO_LARGE);
    }
    void firmwareImages()
    {
        QFETCH(std::vector<uint8_t>, image);
        QFETCH(int, expected);
        Fixture f;
        std::vector<std::string> log;
        f.core->setLogger([&](const std::string &line) { log.push_back(line); });
        QCOMPARE(f.core->updateFirmware(image), expected);
        const uint32_t installed = expected == TQD_OK ? uint32_t(image[4] | image[5] << 8) : 100u;
        QCOMPARE(f.core->firmwareVersion(), installed);
        QVERIFY(!log.empty());
        f.restart();
        QCOMPARE(f.core->firmwareVersion(), installed);
    }

    void firmwareIsNotLoadedWhileAxesMove()
    {
        Fixture f;
        QCOMPARE(f.core->jog(0, 10, 10, 100, 100, 1), int(TQD_OK));
        f.core->advance(0.1);
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(101, {1})), int(TQD_ERR_REFUSED));
        f.core->advance(5);
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(101, {1})), int(TQD_OK));
        QCOMPARE(f.core->firmwareVersion(), 101u);
    }

#ifdef TQD_MKFIRMWARE_PATH
    // The image maker's output, with and without a payload file, is an image
    // the controller installs; a bad version text writes nothing.
    void imageMakerWritesImagesTheControllerAccepts()
    {
        Fixture f;
        const QString out = f.root.path() + "/fw.bin";
        const QString payloadFile = f.root.path() + "/payload";
        QFile payload(payloadFile);
        QVERIFY(payload.open(QIODevice::WriteOnly));
        payload.write(QByteArray(3000, 'p'));
        payload.close();

        const auto make = [&](const QStringList &args) {
            QProcess tool;
            tool.start(QStringLiteral(TQD_MKFIRMWARE_PATH), args);
            return tool.waitForFinished(10000) ? tool.exitCode() : -1;
        };
        const auto install = [&] {
            QFile image(out);
            if (!image.open(QIODevice::ReadOnly))
                return int(TQD_ERR_FILE_UNREADABLE);
            const QByteArray bytes = image.readAll();
            return f.core->updateFirmware(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        };

        QCOMPARE(make({out, "4242"}), 0);
        QCOMPARE(install(), int(TQD_OK));
        QCOMPARE(f.core->firmwareVersion(), 4242u);

        QCOMPARE(make({out, "4243", payloadFile}), 0);
        QCOMPARE(QFileInfo(out).size(), qint64(16 + 3000));
        QCOMPARE(install(), int(TQD_OK));
        QCOMPARE(f.core->firmwareVersion(), 4243u);

        QFile::remove(out);
        QCOMPARE(make({out, "-1"}), 2);
        QVERIFY(!QFile::exists(out));
    }
#endif
};

QTEST_GUILESS_MAIN(TestFlash)
#include "tst_flash.moc"
