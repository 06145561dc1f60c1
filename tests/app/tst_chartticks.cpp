// Tick plans of the charts and the dry-run plot: round steps, labels as
// dense as their room allows and never fewer than two, the unlabelled ticks
// of the make-up between them, tick values and their labels.
#include "chartticks.h"

#include <QtTest>

#include <limits>

// Checks the chartticks functions from tables, including input that makes no sense, such as a
// negative step or an infinite range. roundStep gives a round step, plan turns a range, a tick
// count and the room for labels into an interval, a number of minor ticks and a number of
// decimals, and tickValues and label produce the positions and texts. The plan test passes its
// interval on to tickValues, so it also checks that these two fit together.
class TestChartTicks : public QObject {
    Q_OBJECT
private slots:
    void roundStep_data();
    void roundStep();
    void plan_data();
    void plan();
    void tickValues_data();
    void tickValues();
    void label_data();
    void label();
};

void TestChartTicks::roundStep_data()
{
    QTest::addColumn<double>("rough");
    QTest::addColumn<double>("step");

    // The expected steps are 1, 2 or 5 times a power of ten, and the smallest of these not below
    // the rough value: 4.08 gives 5, 5.5 gives 10, 133.3 gives 200.
    QTest::newRow("one") << 1.0 << 1.0;
    QTest::newRow("just above one") << 1.01 << 2.0;
    QTest::newRow("between 2 and 5") << 4.08 << 5.0;
    QTest::newRow("between 5 and 10") << 5.5 << 10.0;
    // Taken strictly, this value lies above 20 and would go on to 50. So small an excess counts as
    // rounding error, and the step stays at 20.
    QTest::newRow("a power of ten, up to rounding") << 20.000000000001 << 20.0;
    QTest::newRow("hundreds") << 133.3 << 200.0;
    QTest::newRow("fractions") << 0.03 << 0.05;
    // Zero, negative and non-finite input yields no step of its own; these rows expect 1, which
    // callers can still divide by.
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("negative") << -5.0 << 1.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1.0;
}

void TestChartTicks::roundStep()
{
    QFETCH(double, rough);
    QFETCH(double, step);
    QCOMPARE(chartticks::roundStep(rough), step);
}

void TestChartTicks::plan_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<int>("maxLabels");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("minorCount");
    QTest::addColumn<int>("decimals");

    // The horizontal window of 200 samples with its 50 ticks, on a chart
    // with room for 17 labels: a label every 20, ticks every 5.
    QTest::newRow("time window, wide chart") << -160.0 << 40.0 << 50 << 17 << 20.0 << 3 << 0;
    // 50 ticks over 200 units come to one every 5. Labels every 50 (1000, 1050 and so on to 1200)
    // just fill the room for five, with 50 / 5 - 1 = 9 ticks between two of them.
    QTest::newRow("time window, room for 5 labels") << 1000.0 << 1200.0 << 50 << 5 << 50.0 << 9 << 0;
    // Room for more labels than ticks: the ticks set the spacing.
    QTest::newRow("room to spare") << -200.0 << 200.0 << 10 << 100 << 50.0 << 0 << 0;
    // Labels every 50 would be nine, too many for a room of six; every 100 makes five, with one
    // tick halfway.
    QTest::newRow("vertical, room for 6 labels") << -200.0 << 200.0 << 10 << 6 << 100.0 << 1 << 0;
    // Labels every 20 would be 21, one more than fits, so the interval goes up to 50. The four
    // ticks between two labels stand every 10.
    QTest::newRow("the X-Y curve's 25 ticks") << -200.0 << 200.0 << 25 << 20 << 50.0 << 4 << 0;
    // The top is not on a tick: the labels run from -200 to 300, six in all.
    QTest::newRow("raised top") << -200.0 << 370.0 << 10 << 8 << 100.0 << 1 << 0;
    QTest::newRow("fractions") << 0.0 << 1.0 << 11 << 11 << 0.1 << 0 << 1;
    QTest::newRow("hundredths") << 2.0 << 2.09 << 10 << 10 << 0.01 << 0 << 2;
    // No room at all: still two labelled ticks, however crowded.
    QTest::newRow("no room, two ticks kept") << -4300.0 << 4300.0 << 2 << 1 << 2000.0 << 0 << 0;
    QTest::newRow("no room, ends on ticks") << 0.0 << 100.0 << 2 << 0 << 100.0 << 0 << 0;
    // The plan of [0, 1] with 10 ticks: labels every 0.2, a tick between.
    QTest::newRow("empty range") << 5.0 << 5.0 << 10 << 10 << 0.2 << 1 << 1;
    QTest::newRow("reversed range") << 5.0 << -5.0 << 10 << 10 << 0.2 << 1 << 1;
    QTest::newRow("infinite range") << 0.0 << std::numeric_limits<double>::infinity() << 10 << 10 << 0.2 << 1 << 1;
}

void TestChartTicks::plan()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, tickCount);
    QFETCH(int, maxLabels);
    QFETCH(double, interval);
    QFETCH(int, minorCount);
    QFETCH(int, decimals);

    const chartticks::TickPlan plan = chartticks::plan(min, max, tickCount, maxLabels);
    QCOMPARE(plan.interval, interval);
    QCOMPARE(plan.minorCount, minorCount);
    QCOMPARE(plan.decimals, decimals);
    // Empty, reversed and infinite ranges get the plan of [0, 1], so counting its ticks in their
    // own range would prove nothing.
    if (max > min && std::isfinite(max)) {
        const int labels = chartticks::tickValues(min, max, plan.interval).size();
        // The minimum of two wins over the room. For -4300 to 4300 a step of 5000 would leave the
        // single tick 0, so 2000 is expected, although its five labels exceed the room for one.
        QVERIFY(labels >= 2);
        if (maxLabels >= 2)
            QVERIFY(labels <= maxLabels);
    }
}

void TestChartTicks::tickValues_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("interval");
    QTest::addColumn<QVector<double>>("values");

    // Ticks are multiples of the interval, not offsets from min: the first one from -45 on is -40.
    QTest::newRow("window through zero") << -45.0 << 30.0 << 20.0 << QVector<double>{-40, -20, 0, 20};
    QTest::newRow("ends on ticks") << -200.0 << 200.0 << 100.0 << QVector<double>{-200, -100, 0, 100, 200};
    QTest::newRow("no tick inside") << 10.0 << 90.0 << 100.0 << QVector<double>{};
    // In double arithmetic 3 * 0.1 is 0.30000000000000004 and 6 * 0.1 is 0.6000000000000001: the
    // expected values are tick number times interval, not a running sum.
    QTest::newRow("tenths without drift") << 0.25 << 0.65 << 0.1 << QVector<double>{0.30000000000000004, 0.4, 0.5, 0.6000000000000001};
    QTest::newRow("zero interval") << 0.0 << 10.0 << 0.0 << QVector<double>{};
    QVector<double> first1000;
    for (int i = 0; i < 1000; ++i)
        first1000.append(i);
    // This range holds a billion ticks; the list stops after the first 1000, which are 0 to 999.
    QTest::newRow("a row of ticks ends at 1000") << 0.0 << 1e9 << 1.0 << first1000;
    QTest::newRow("infinite range") << 0.0 << std::numeric_limits<double>::infinity() << 1.0 << QVector<double>{};
}

void TestChartTicks::tickValues()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, interval);
    QFETCH(QVector<double>, values);
    QCOMPARE(chartticks::tickValues(min, max, interval), values);
}

void TestChartTicks::label_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 1200.0 << 0 << "1200";
    QTest::newRow("negative") << -40.0 << 0 << "-40";
    QTest::newRow("tenths") << 0.30000000000000004 << 1 << "0.3";
    // Minus zero, and in the next row a tiny negative value that rounds to zero, must lose the
    // minus sign that plain number formatting would keep.
    QTest::newRow("negative zero") << -0.0 << 0 << "0";
    QTest::newRow("rounds to zero") << -1e-12 << 1 << "0.0";
}

void TestChartTicks::label()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(chartticks::label(value, decimals), text);
}

QTEST_MAIN(TestChartTicks)
#include "tst_chartticks.moc"
