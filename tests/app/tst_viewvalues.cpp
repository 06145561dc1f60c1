// Conversions of typed fields into command values and decodings of the
// status record for display.
#include "viewvalues.h"

#include <QtTest>

#include <cstring>

using namespace viewvalues;

class TestViewValues : public QObject {
    Q_OBJECT
private slots:
    void fieldFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("expected");
        QTest::newRow("integer") << "20" << 20.0f;
        QTest::newRow("negative fraction") << "-12.5" << -12.5f;
        QTest::newRow("exponent") << "1e3" << 1000.0f;
        QTest::newRow("surrounding blanks") << " 7 " << 7.0f;
        QTest::newRow("letters") << "abc" << 0.0f;
        QTest::newRow("empty") << "" << 0.0f;
        QTest::newRow("number then letters") << "12mm" << 0.0f;
        QTest::newRow("decimal comma") << "1,5" << 0.0f;
        QTest::newRow("beyond float range") << "1e39" << 0.0f;
        QTest::newRow("nan") << "nan" << 0.0f;
        QTest::newRow("infinity") << "inf" << 0.0f;
        QTest::newRow("negative infinity") << "-inf" << 0.0f;
    }
    void fieldFloat()
    {
        QFETCH(QString, text);
        QFETCH(float, expected);
        QCOMPARE(viewvalues::fieldFloat(text), expected);
    }

    void homeDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("3") << "3" << 1;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("letters") << "up" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("fraction") << "2.0" << 1;
    }
    void homeDirection()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(viewvalues::homeDirection(text), expected);
    }

    void axisMask_data()
    {
        QTest::addColumn<bool>("x");
        QTest::addColumn<bool>("y");
        QTest::addColumn<bool>("z");
        QTest::addColumn<int>("expected"); // 0: no mask
        QTest::newRow("X Y") << true << true << false << 3;
        QTest::newRow("X Y Z") << true << true << true << 3;
        QTest::newRow("X Z") << true << false << true << 5;
        QTest::newRow("Y Z") << false << true << true << 6;
        QTest::newRow("X only") << true << false << false << 0;
        QTest::newRow("Y only") << false << true << false << 0;
        QTest::newRow("Z only") << false << false << true << 0;
        QTest::newRow("none") << false << false << false << 0;
    }
    void axisMask()
    {
        QFETCH(bool, x);
        QFETCH(bool, y);
        QFETCH(bool, z);
        QFETCH(int, expected);
        QCOMPARE(viewvalues::axisMask(x, y, z).value_or(0), expected);
    }

    void directionsAndLevels()
    {
        QCOMPARE(arcDirection(false), 1);
        QCOMPARE(arcDirection(true), 2);
        QCOMPARE(outputLevel(false), 0);
        QCOMPARE(outputLevel(true), 1);
    }

    void numberText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("fraction") << 12.5f << "12.5";
        QTest::newRow("negative") << -3.25f << "-3.25";
        QTest::newRow("seven digits") << 1234567.0f << "1.23457e+06";
        QTest::newRow("six digits") << 123456.0f << "123456";
        QTest::newRow("small") << 0.0001f << "0.0001";
    }
    void numberText()
    {
        QFETCH(float, value);
        QFETCH(QString, expected);
        QCOMPARE(viewvalues::numberText(value), expected);
    }

    void programNamesSkipEmptyEntries()
    {
        machine_status info{};
        std::strcpy(info.file_name[0], "first");
        std::strcpy(info.file_name[2], "third");
        std::strcpy(info.file_name[19], "last");
        QCOMPARE(programNames(info), QStringList({"first", "third", "last"}));
    }

    void programNamesDecodeUtf8()
    {
        machine_status info{};
        std::strcpy(info.file_name[0], "f\xc3\xa4hre");
        QCOMPARE(programNames(info), QStringList({QString::fromUtf8("f\xc3\xa4hre")}));
    }

    void programNamesOfEmptyRecord()
    {
        const machine_status info{};
        QVERIFY(programNames(info).isEmpty());
    }

    void programNameWithoutTerminatorStopsAtEntryEnd()
    {
        machine_status info{};
        std::memset(info.file_name[0], 'a', sizeof(info.file_name[0]));
        std::strcpy(info.file_name[1], "next");
        std::memset(info.file_name[19], 'z', sizeof(info.file_name[19]));
        const QStringList names = programNames(info);
        QCOMPARE(names.size(), 3);
        QCOMPARE(names.at(0), QString(30, 'a'));
        QCOMPARE(names.at(1), QString("next"));
        QCOMPARE(names.at(2), QString(30, 'z'));
    }

    void inputsAreActiveLow()
    {
        QVERIFY(inputActive(0x0, 0));
        QVERIFY(!inputActive(0x1, 0));
        QVERIFY(inputActive(0x7, 3));
        QVERIFY(!inputActive(0x8, 3));
    }

    void statusBits()
    {
        QVERIFY(bitSet(0x4, 2));
        QVERIFY(!bitSet(0x4, 1));
        QVERIFY(axisPaused(TQD_AXIS_PAUSED));
        QVERIFY(axisPaused(TQD_AXIS_PAUSED | TQD_AXIS_RUNNING));
        QVERIFY(!axisPaused(TQD_AXIS_RUNNING | TQD_AXIS_STOPPED));
    }
};

QTEST_APPLESS_MAIN(TestViewValues)
#include "tst_viewvalues.moc"
