// Compile warnings: one per doubtful cell, naming its row and column; none
// for a clean program.
#include "programrowbuilder.h"
#include "compilewarnings.h"

#include <QtTest>

#include <initializer_list>

using Kind = CompileWarning::Kind;

// Runs small programs through CompileWarnings: check has to return exactly the expected warnings
// in order, messages their texts, and summary the same texts cut off after 100 with a closing
// line. The programs come from the row helper. An expected warning gives row, column, kind and
// cell text, where column 0 is the command code and 1 to 4 are Para1 to Para4. The metatype
// declarations let both vectors travel through Qt Test's data tables, which store their cells by
// metatype.
Q_DECLARE_METATYPE(ProgramRows)
Q_DECLARE_METATYPE(QVector<CompileWarning>)

namespace {


} // namespace

class TestCompileWarnings : public QObject {
    Q_OBJECT
private slots:
    void warnings_data()
    {
        QTest::addColumn<ProgramRows>("rows");
        QTest::addColumn<QVector<CompileWarning>>("expected");

        // Forms that must pass: blanks around a number, an exponent, a leading plus, text in a
        // column the command does not use, and empty cells where the command allows them.
        QTest::newRow("clean program") << ProgramRows{
            row(0x0103, {"0", "10", "100", "100", "remark: anything"}),
            row(0x0201, {"0", " -20.5 ", "", ""}), // speed and acceleration from the profile
            row(0x0209, {"1", "", ""}),             // flags left empty: not these axes
            row(0x0204, {"1e1", "-2", "+3.5"}),
            row(0x0305, {"2", "1", "0"}),
            row(0x0304, {"1", "2", "junk in an unused column"}),
            row(0),
            row(0x0303, {"6"}),
            row(0x0307),
        } << QVector<CompileWarning>{};

        // Whole-number cells refuse fractions, hex and anything outside signed 32 bits: 2147483648
        // is reported, while -2147483648 in row 3 just fits. Number cells refuse a decimal comma
        // and 1e39, which is beyond the largest float (about 3.4e38).
        QTest::newRow("texts that are not numbers of their kind") << ProgramRows{
            row(0x0103, {"x", "1,5", "10", "1e39"}),
            row(0x0301, {"2.5"}),
            row(0x0301, {"2147483648"}),
            row(0x0301, {"-2147483648"}),
            row(0x020A, {"0x1", "fast"}),
        } << QVector<CompileWarning>{
            {0, 1, Kind::NotAWholeNumber, "x"},
            {0, 2, Kind::NotANumber, "1,5"},
            {0, 4, Kind::NotANumber, "1e39"},
            {1, 1, Kind::NotAWholeNumber, "2.5"},
            {2, 1, Kind::NotAWholeNumber, "2147483648"},
            {4, 1, Kind::NotAWholeNumber, "0x1"},
            {4, 2, Kind::NotANumber, "fast"},
        };

        // Blanks alone count as empty, yet the warning keeps them as typed. Whether a cell is
        // required depends on the command: the last two cells of row 0 are empty as well and give
        // no warning.
        QTest::newRow("required parameters left empty") << ProgramRows{
            row(0x0201, {"", "5", "", ""}),
            row(0x0101, {"10", "  ", "100"}),
            row(0x0402, {"0", "", "1"}),
        } << QVector<CompileWarning>{
            {0, 1, Kind::Empty, ""},
            {1, 2, Kind::Empty, "  "},
            {2, 2, Kind::Empty, ""},
        };

        // The code is reported in decimal, so 0x0500 reads 1280. An unknown code gives a single
        // warning, and its cells are not judged: "abc" in row 1 adds none.
        QTest::newRow("codes outside the catalogue") << ProgramRows{
            row(0x0307),
            row(999, {"abc"}),
            row(0x0500),
        } << QVector<CompileWarning>{
            {1, 0, Kind::UnknownCode, "999"},
            {2, 0, Kind::UnknownCode, "1280"},
        };

        // Six rows make 0 to 5 the valid targets. The target's column depends on the command:
        // Para1 for 0x0303, Para3 for 0x0305, Para4 for 0x0306. The text is reported trimmed, so "
        // 12 " becomes "12".
        QTest::newRow("jump and cycle targets outside the program") << ProgramRows{
            row(0x0303, {"4"}),
            row(0x0303, {"-1"}),
            row(0x0304, {"3", "2"}),
            row(0x0305, {"0", "1", "7"}),
            row(0x0306, {"0", "1", "1", " 12 "}),
            row(0x0303, {"3"}),
        } << QVector<CompileWarning>{
            {1, 1, Kind::TargetOutside, "-1"},
            {3, 3, Kind::TargetOutside, "7"},
            {4, 4, Kind::TargetOutside, "12"},
        };
    }
    void warnings()
    {
        QFETCH(ProgramRows, rows);
        QFETCH(QVector<CompileWarning>, expected);
        const QVector<CompileWarning> found = CompileWarnings::check(rows);
        // The texts serve the failure output alone; the comparison is on the warnings themselves.
        // message takes the row count because a target warning quotes the valid range, such as
        // "rows 0 to 3".
        QStringList foundText;
        for (const CompileWarning &w : found)
            foundText << w.message(rows.size());
        QVERIFY2(found == expected, qPrintable(foundText.join(QLatin1Char('\n'))));
    }

    void messages_data()
    {
        QTest::addColumn<ProgramRows>("rows");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one of each") << ProgramRows{
            row(0x0303, {"9"}),
            row(0x0103, {"a", "b", "1", "1"}),
            row(0x0104, {"0", "10", "", "1"}),
            row(77),
        } << QStringList{
            "Row 0, Para1: row 9 is outside the program (rows 0 to 3)",
            "Row 1, Para1: \"a\" is not a whole number in the controller's range; the controller gets 0",
            "Row 1, Para2: \"b\" is not a number in the controller's range; the controller gets 0",
            "Row 2, Para3: the parameter is empty; the controller gets 0",
            "Row 3, Func: command code 77 is not in the command list",
        };
        QTest::newRow("no rows") << ProgramRows{} << QStringList{};
    }
    void messages()
    {
        QFETCH(ProgramRows, rows);
        QFETCH(QStringList, lines);
        QCOMPARE(CompileWarnings::messages(rows), lines);
    }

    // The first 100 warnings are told one by one, the rest in one line.
    void summary_data()
    {
        QTest::addColumn<ProgramRows>("rows");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("last");
        // Ex Input Jump: four int parameters, none of them a number here.
        const ProgramRows four(25, row(0x0306, {"a", "b", "c", "d"}));
        // 25 rows with four bad cells each make exactly 100 warnings, so the last line is still a
        // warning and no closing line follows.
        QTest::newRow("100 warnings: all told")
            << four << 100
            << "Row 24, Para4: \"d\" is not a whole number in the controller's range; the controller gets 0";
        // The extra row brings 25 * 4 + 1 = 101. Its "x" stands in a target cell but counts once,
        // as no number, and not again as a target outside the program.
        QTest::newRow("101 warnings") << four + ProgramRows{row(0x0303, {"x"})} << 101
                                      << "and 1 more warnings; the first 100 are shown";
        // 10,000 rows of four make 40,000 warnings; less the 100 shown, 39,900 are left for the
        // closing line.
        QTest::newRow("40,000 warnings") << ProgramRows(10000, row(0x0306, {"a", "b", "c", "d"})) << 101
                                         << "and 39,900 more warnings; the first 100 are shown";
    }
    void summary()
    {
        QFETCH(ProgramRows, rows);
        QFETCH(int, lineCount);
        QFETCH(QString, last);
        // The expected "39,900" has the English thousands separator, so the locale is fixed to
        // make the test independent of the machine. The default then holds for the rest of the
        // process.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QStringList lines = CompileWarnings::summary(rows);
        QCOMPARE(lines.size(), lineCount);
        // Up to the limit, summary must agree with messages line by line; mid leaves the closing
        // line out of the comparison.
        QCOMPARE(lines.mid(0, 100), CompileWarnings::messages(rows).mid(0, 100));
        QCOMPARE(lines.last(), last);
    }
};

// Nothing here needs a GUI, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestCompileWarnings)
#include "tst_compilewarnings.moc"
