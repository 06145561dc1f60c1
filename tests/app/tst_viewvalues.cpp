// Conversions of typed fields into command values and decodings of the
// status record for display.
#include "viewvalues.h"

#include <QLocale>
#include <QtTest>

#include <cstring>
#include <limits>

using namespace viewvalues;

// Each function ending in _data fills a table, and Qt Test runs the function of the same name once
// per row. The remaining functions run once and hold their values themselves.
class TestViewValues : public QObject {
    Q_OBJECT
private slots:
    // Typed numbers are read in "C" notation whatever the locale: a German
    // default locale (decimal comma) changes nothing.
    void strictFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // In rows that are not accepted this value is only a filler; the test does not compare it.
        QTest::addColumn<float>("expected");
        QTest::newRow("fraction") << "1.5" << true << 1.5f;
        QTest::newRow("negative") << "-2" << true << -2.0f;
        QTest::newRow("exponent") << "1e3" << true << 1000.0f;
        QTest::newRow("plus sign, blanks") << " +7.25 " << true << 7.25f;
        // Just below the largest float, about 3.4028e38. The row with 1e39 is the counterpart: it
        // fits a double but not a float, and must be refused instead of turning into infinity.
        QTest::newRow("largest float") << "3.4e38" << true << 3.4e38f;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0f;
        // Must not be read as 1000, nor as 1: a comma makes the whole text invalid.
        QTest::newRow("group separator") << "1,000" << false << 0.0f;
        QTest::newRow("word") << "fast" << false << 0.0f;
        QTest::newRow("number then unit") << "12mm" << false << 0.0f;
        // Qt's own number conversion accepts "nan" and "inf", so these rows guard a check that has
        // to be made in addition to it.
        QTest::newRow("nan") << "nan" << false << 0.0f;
        QTest::newRow("inf") << "inf" << false << 0.0f;
        QTest::newRow("-inf") << "-inf" << false << 0.0f;
        QTest::newRow("beyond float range") << "1e39" << false << 0.0f;
        QTest::newRow("empty") << "" << false << 0.0f;
        QTest::newRow("blanks") << "  " << false << 0.0f;
    }
    void strictFloat()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(float, expected);
        // A default-constructed QLocale is the current default. It is put back right after the
        // call and before the comparisons, because a failing QCOMPARE returns from the function
        // and would leave the German locale to later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The namespace is needed: inside the class the bare name finds this test function,
        // despite the using directive.
        const auto value = viewvalues::strictFloat(text);
        QLocale::setDefault(previous);
        QCOMPARE(value.has_value(), accepted);
        // A refused text has no value, so the optional may be read only in accepted rows.
        if (accepted)
            QCOMPARE(*value, expected);
    }

    void strictInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("expected");
        // Both bounds belong to the range: 0 is accepted with the minimum 0, while -1 and 65536
        // fall just outside 0 to 65535.
        QTest::newRow("in range") << "8088" << qint64(0) << qint64(65535) << true << qint64(8088);
        QTest::newRow("lowest") << "0" << qint64(0) << qint64(65535) << true << qint64(0);
        QTest::newRow("negative, blanks") << " -3 " << qint64(-5) << qint64(5) << true << qint64(-3);
        QTest::newRow("below") << "-1" << qint64(0) << qint64(65535) << false << qint64(0);
        QTest::newRow("above") << "65536" << qint64(0) << qint64(65535) << false << qint64(0);
        // Refused although its value is whole: integer fields take digits and a sign, no decimal
        // point.
        QTest::newRow("fraction") << "2.0" << qint64(0) << qint64(9) << false << qint64(0);
        // Only decimal notation counts. With automatic detection of the base this would be 16,
        // which lies within the range.
        QTest::newRow("hex") << "0x10" << qint64(0) << qint64(99) << false << qint64(0);
        QTest::newRow("group separator") << "1,000" << qint64(0) << qint64(9999) << false << qint64(0);
        QTest::newRow("word") << "two" << qint64(0) << qint64(9) << false << qint64(0);
        QTest::newRow("empty") << "" << qint64(0) << qint64(9) << false << qint64(0);
    }
    void strictInt()
    {
        QFETCH(QString, text);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(bool, accepted);
        QFETCH(qint64, expected);
        const auto value = viewvalues::strictInt(text, min, max);
        QCOMPARE(value.has_value(), accepted);
        if (accepted)
            QCOMPARE(*value, expected);
    }

    // An empty field that the form fills with a default takes the default
    // back; a field without default, or holding text, is read as typed.
    void readField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formDefault");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<float>("expected");
        // True only if the default has replaced an empty text, which tells the caller to put it
        // back into the field.
        QTest::addColumn<bool>("restoreDefault");
        QTest::newRow("typed") << "35.5" << "20" << true << 35.5f << false;
        QTest::newRow("empty takes default") << "" << "20" << true << 20.0f << true;
        // Text of blanks alone counts as empty.
        QTest::newRow("blank takes default") << "   " << "200" << true << 200.0f << true;
        // Without a default there is nothing to fall back on, so an empty field yields no value
        // and nothing to restore.
        QTest::newRow("empty, no default") << "" << "" << false << 0.0f << false;
        // Only emptiness brings in the default. A mistyped text is refused, so "1,5" does not
        // silently become 0.
        QTest::newRow("comma with default") << "1,5" << "0" << false << 0.0f << false;
        QTest::newRow("word with default") << "fast" << "20" << false << 0.0f << false;
    }
    void readField()
    {
        QFETCH(QString, text);
        QFETCH(QString, formDefault);
        QFETCH(bool, accepted);
        QFETCH(float, expected);
        QFETCH(bool, restoreDefault);
        const FieldReading reading = viewvalues::readField(text, formDefault);
        QCOMPARE(reading.value.has_value(), accepted);
        if (accepted)
            QCOMPARE(*reading.value, expected);
        // Checked for refused rows too: a field with invalid text must keep what was typed.
        QCOMPARE(reading.restoreDefault, restoreDefault);
    }

    void strictHomeDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 0: not sent
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        // Whole numbers other than 1 and 2 give direction 1, while text that is no whole number is
        // refused, as the last two rows show.
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("3") << "3" << 1;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("empty takes default") << "" << 1;
        QTest::newRow("letters") << "left" << 0;
        QTest::newRow("fraction") << "2.0" << 0;
    }
    void strictHomeDirection()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // 0 is not a valid direction, so value_or(0) can stand for "no value" without hiding a
        // real result.
        QCOMPARE(viewvalues::strictHomeDirection(text, "1").value_or(0), expected);
    }

    // What a close asks about and when an interpolated move has ended.
    void motionReports_data()
    {
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("z");
        // The two results are not opposites, so each has its own column: a paused axis gives false
        // for both, and a program between two moves gives true for both.
        QTest::addColumn<bool>("reportsMotion");
        QTest::addColumn<bool>("motionEnded");
        const int stopped = TQD_AXIS_STOPPED;
        QTest::newRow("idle") << int(TQD_RUN_MANUAL) << stopped << stopped << stopped << false << true;
        QTest::newRow("Y running") << int(TQD_RUN_MANUAL) << stopped << int(TQD_AXIS_RUNNING) << stopped << true
                                   << false;
        // A paused axis is not moving, yet its move is not over, since it can be resumed. Code
        // that waits for the end has to go on waiting.
        QTest::newRow("X paused") << int(TQD_RUN_MANUAL) << int(TQD_AXIS_PAUSED) << stopped << stopped << false
                                  << false;
        // All axes stand still, but automatic mode may start the next move at any moment, so this
        // still counts as motion. The end of a move is judged by the axis words alone.
        QTest::newRow("program between moves") << int(TQD_RUN_AUTO) << stopped << stopped << stopped << true << true;
        // An axis word can carry several bits at once, so running has to be tested as a bit and
        // not by comparing the whole word.
        QTest::newRow("homing Z") << int(TQD_RUN_MANUAL) << stopped << stopped
                                  << int(TQD_AXIS_RUNNING | TQD_AXIS_HOMING) << true << false;
    }
    void motionReports()
    {
        QFETCH(int, runStatus);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, z);
        QFETCH(bool, reportsMotion);
        QFETCH(bool, motionEnded);
        // Starts from an all-zero record, so only the fields set below can influence the result.
        machine_status info{};
        info.machine_run_status = runStatus;
        info.axis_status[0] = x;
        info.axis_status[1] = y;
        info.axis_status[2] = z;
        QCOMPARE(viewvalues::reportsMotion(info), reportsMotion);
        QCOMPARE(viewvalues::motionEnded(info), motionEnded);
    }

    void axisMask_data()
    {
        QTest::addColumn<bool>("x");
        QTest::addColumn<bool>("y");
        QTest::addColumn<bool>("z");
        // X counts 1, Y counts 2 and Z counts 4, so X and Z together give 1 + 4 = 5.
        QTest::addColumn<int>("expected"); // 0: no mask
        QTest::newRow("X Y") << true << true << false << 3;
        // With all three chosen the result is 3, not 7: the mask names exactly two axes, and here
        // X and Y are taken.
        QTest::newRow("X Y Z") << true << true << true << 3;
        QTest::newRow("X Z") << true << false << true << 5;
        QTest::newRow("Y Z") << false << true << true << 6;
        // A single axis gives no mask, as two are needed.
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
        // 0 cannot be a mask of two axes, so it can represent the missing value.
        QCOMPARE(viewvalues::axisMask(x, y, z).value_or(0), expected);
    }

    void directionsAndLevels()
    {
        // Directions count from 1 and output levels from 0, so a flag cannot be passed on as a
        // direction without conversion.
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
        // Six significant digits are kept, so 1234567 is rounded and moves to exponent notation,
        // while 123456 in the next row still fits and stays plain.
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
        // The zeroed record makes each name entry an empty string; the test then fills entries 0,
        // 2 and 19.
        machine_status info{};
        std::strcpy(info.file_name[0], "first");
        std::strcpy(info.file_name[2], "third");
        std::strcpy(info.file_name[19], "last");
        // The gap at entry 1 must not end the list: later names still appear, in the order of
        // their entries.
        QCOMPARE(programNames(info), QList<QByteArray>({"first", "third", "last"}));
    }

    // Each entry keeps its bytes, UTF-8 or not: two names that decode to the
    // same text stay two names.
    void programNamesKeepTheirBytes()
    {
        machine_status info{};
        // A hex escape runs on as long as hex digits follow. It ends here because 'h' is none; a
        // letter from a to f would be taken into the escape.
        std::strcpy(info.file_name[0], "f\xc3\xa4hre");
        // The bytes ff and fe never occur in UTF-8, so decoding would turn both names into the
        // same text with a replacement character. Comparing byte arrays keeps them apart.
        std::strcpy(info.file_name[1], "a\xff.elo");
        std::strcpy(info.file_name[2], "a\xfe.elo");
        QCOMPARE(programNames(info), QList<QByteArray>({"f\xc3\xa4hre", "a\xff.elo", "a\xfe.elo"}));
    }

    void programNamesOfEmptyRecord()
    {
        const machine_status info{};
        QVERIFY(programNames(info).isEmpty());
    }

    void programNameWithoutTerminatorStopsAtEntryEnd()
    {
        machine_status info{};
        // Fills the entry to its last byte and leaves no terminator. A plain C string read would
        // run on into the next entry and return the 'a's followed by "next".
        std::memset(info.file_name[0], 'a', sizeof(info.file_name[0]));
        std::strcpy(info.file_name[1], "next");
        // The same with entry 19, the last one these tests use, where reading must also stop at
        // the entry's own end.
        std::memset(info.file_name[19], 'z', sizeof(info.file_name[19]));
        const QList<QByteArray> names = programNames(info);
        QCOMPARE(names.size(), 3);
        // 30 is the size of one entry, so a full entry comes back whole, without losing its last
        // byte.
        QCOMPARE(names.at(0), QByteArray(30, 'a'));
        QCOMPARE(names.at(1), QByteArray("next"));
        QCOMPARE(names.at(2), QByteArray(30, 'z'));
    }

    void inputsAreActiveLow()
    {
        // A cleared bit means active. In 0x7 bits 0 to 2 are set and bit 3 is clear, so input 3 is
        // active; in 0x8 it is the only one that is not.
        QVERIFY(inputActive(0x0, 0));
        QVERIFY(!inputActive(0x1, 0));
        QVERIFY(inputActive(0x7, 3));
        QVERIFY(!inputActive(0x8, 3));
    }

    void statusBits()
    {
        // Bits are numbered from 0, so 0x4 has bit 2 set and bit 1 clear.
        QVERIFY(bitSet(0x4, 2));
        QVERIFY(!bitSet(0x4, 1));
        QVERIFY(axisPaused(TQD_AXIS_PAUSED));
        // The paused bit decides even if the running bit is set along with it.
        QVERIFY(axisPaused(TQD_AXIS_PAUSED | TQD_AXIS_RUNNING));
        QVERIFY(!axisPaused(TQD_AXIS_RUNNING | TQD_AXIS_STOPPED));
    }
};

// Runs without an application object, which suffices because these tests create no widgets and
// need no event loop.
QTEST_APPLESS_MAIN(TestViewValues)
#include "tst_viewvalues.moc"
