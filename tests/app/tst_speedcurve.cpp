// The realtime charts: how points move the window and the vertical range,
// that a chart on screen follows them at the refresh rate and a hidden one
// takes them over when shown, how much history a curve keeps, labels that
// read at the sizes the charts take, and the view's charts following a
// moving axis of the simulator, in the main window at 1366 x 768.
#include "chartticks.h"
#include "mainwindow.h"
#include "openedtab.h"
#include "speedcurve.h"
#include "viewfixture.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <limits>

using namespace QtCharts;

namespace {

// How long a chart on screen may take to show an appended point: one update
// interval, and room for the event loop to come round.
constexpr int ReflectMs = 300;

// Gives null unless the chart has exactly one axis in that direction, so a missing or doubled axis
// shows up as a null pointer instead of a silent pick of the first.
QValueAxis *axisOf(SpeedCurve &curve, Qt::Orientation orientation)
{
    const QList<QAbstractAxis *> axes = curve.getChartView()->chart()->axes(orientation);
    return axes.size() == 1 ? qobject_cast<QValueAxis *>(axes.first()) : nullptr;
}

// QList::value() gives null for an index outside the list, and the cast passes null on. The index
// is the axis number given to appendPoint: 0, 1 and 2 for X, Y and Z.
QXYSeries *seriesOf(SpeedCurve &curve, int index)
{
    return qobject_cast<QXYSeries *>(curve.getChartView()->chart()->series().value(index));
}

// A built chart on screen, updating at its normal rate.
struct ShownCurve {
    SpeedCurve curve;
    ShownCurve()
    {
        curve.initChart(QStringLiteral("test"));
        curve.getChartView()->resize(400, 300);
        curve.getChartView()->show();
        QVERIFY(QTest::qWaitForWindowExposed(curve.getChartView()));
    }
    QValueAxis *horizontal() { return axisOf(curve, Qt::Horizontal); }
    QValueAxis *vertical() { return axisOf(curve, Qt::Vertical); }
    // Counts what the chart draws, which can lag behind SpeedCurve::points() until the next
    // update.
    QVector<int> counts()
    {
        return {seriesOf(curve, 0)->count(), seriesOf(curve, 1)->count(), seriesOf(curve, 2)->count()};
    }
};

// The arguments of one appendPoint call. The axis may lie outside 0..2 and the value need not be
// finite, as the rows for rejected points use both.
struct Point {
    int axis;
    int sample;
    float value;
};

// What one axis of a chart shows, read from the items drawn on screen.
struct AxisLabels {
    // The two lists run in parallel: rects[i] is the place of texts[i].
    QStringList texts;
    QList<QRectF> rects;
};

// The texts a chart draws, as drawn: its title, legend, axis titles and tick
// labels. Tick labels are the numbers below the plot area (horizontal axis)
// and left of it (vertical axis).
struct ShownTexts {
    QStringList all;
    AxisLabels horizontal, vertical;

    // Takes a snapshot when constructed, so a caller waiting for the layout to change has to build
    // a new one for each look.
    explicit ShownTexts(QChartView *view)
    {
        // The plot area is in chart coordinates and the item rectangles below in scene
        // coordinates. Comparing them directly relies on the chart sitting at the scene's origin.
        const QRectF plot = view->chart()->plotArea();
        for (QGraphicsItem *item : view->scene()->items()) {
            auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
            if (!text || !text->isVisible() || text->toPlainText().isEmpty())
                continue;
            all << text->toPlainText();
            // The text has to parse as a number to count as a tick label. Axis titles and legend
            // names lie outside the plot area too, and this is what keeps them out of the label
            // lists.
            bool number = false;
            text->toPlainText().toDouble(&number);
            const QRectF rect = text->sceneBoundingRect();
            // Below is tested before left, so a label in the bottom left corner that meets both
            // conditions goes to the horizontal axis. Text above or to the right of the plot
            // belongs to neither.
            AxisLabels *axis = rect.top() >= plot.bottom() ? &horizontal
                               : rect.right() <= plot.left() ? &vertical
                                                             : nullptr;
            if (number && axis) {
                axis->texts << text->toPlainText();
                axis->rects << rect;
            }
        }
    }
};

// Tick labels that read: nothing elided, round values that are the axis's
// labelled ticks, no two labels on top of each other.
void checkLabelsRead(QChartView *view, const QString &where)
{
    const ShownTexts shown(view);
    // Looks for the single ellipsis character as well as three dots, in titles and legend as much
    // as in tick labels.
    for (const QString &text : shown.all)
        QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QLatin1String("...")),
                 qPrintable(where + ": \"" + text + "\" is cut"));
    const QList<QPair<Qt::Orientation, const AxisLabels *>> axes{{Qt::Horizontal, &shown.horizontal},
                                                                  {Qt::Vertical, &shown.vertical}};
    for (const auto &[orientation, labels] : axes) {
        auto *axis = qobject_cast<QValueAxis *>(view->chart()->axes(orientation).value(0));
        QVERIFY(axis);
        // The expected ticks come from the axis's own current range and interval, so the check
        // holds for whatever window the chart has scrolled to. Fewer than two ticks would give a
        // reader no scale.
        const QVector<double> ticks = chartticks::tickValues(axis->min(), axis->max(), axis->tickInterval());
        QVERIFY2(ticks.size() >= 2, qPrintable(where));
        QStringList expected;
        for (const double tick : ticks)
            expected << QString::number(tick, 'f', 0);
        // Drawn labels are parsed and written again without decimals, so "100.0" and "100" compare
        // as equal.
        QStringList texts = labels->texts;
        for (QString &text : texts)
            text = QString::number(text.toDouble(), 'f', 0);
        // Scene items come in no order of position, so both lists are sorted. Sorting as text is
        // enough because both sides use the same order, and comparing whole lists also catches a
        // missing or repeated label.
        std::sort(texts.begin(), texts.end());
        std::sort(expected.begin(), expected.end());
        QVERIFY2(texts == expected, qPrintable(where + ": " + labels->texts.join(' ') + " for " + expected.join(' ')));
        // The interval must already be the step that roundStep gives for it. The logarithm of the
        // ratio is 0 when they agree and makes the tolerance relative, the same for steps of 50
        // and 50000; a step 10 % too large would give about 0.041.
        const double roundness = std::log10(axis->tickInterval() / chartticks::roundStep(axis->tickInterval()));
        QVERIFY2(std::abs(roundness) < 1e-9, qPrintable(where + QString(": interval %1").arg(axis->tickInterval())));
        // Starting j at i + 1 compares each pair once and no label with itself. Rectangles that
        // merely share an edge do not intersect.
        for (int i = 0; i < labels->rects.size(); ++i)
            for (int j = i + 1; j < labels->rects.size(); ++j)
                QVERIFY2(!labels->rects[i].intersects(labels->rects[j]),
                         qPrintable(where + ": " + labels->texts[i] + " meets " + labels->texts[j]));
    }
}

} // namespace

// Lets QVector<Point> travel through QVariant, which addColumn and QFETCH need. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Point>)

class TestSpeedCurve : public QObject {
    Q_OBJECT
private slots:
    void chartAsBuilt();
    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table,
    // then the test runs once per row. Renaming one without the other breaks the pair.
    void appendPoint_data();
    void appendPoint();
    void appendXY_data();
    void appendXY();
    void historyIsBounded();
    void hiddenChartTakesPointsWhenShown();
    void updatesAtMostAtTheRefreshRate();
    void labelsRead_data();
    void labelsRead();
    void chartViewDeletedWithItsPage();
    void viewCurvesFollowMovingAxis();
    void viewChartsReadAt1366x768();
};

// Checks the chart straight after initChart, without showing it or appending a point, so these are
// the values every later range change starts from.
void TestSpeedCurve::chartAsBuilt()
{
    SpeedCurve curve;
    curve.initChart(QStringLiteral("X Y ZSpeed Curve"));
    curve.setAxisTitles(QStringLiteral("Sample"), QStringLiteral("Speed"));
    QChart *chart = curve.getChartView()->chart();
    QCOMPARE(chart->title(), QStringLiteral("X Y ZSpeed Curve"));

    // The legend names the curves in their colours.
    QVERIFY(chart->legend()->isVisible());
    const QList<QLegendMarker *> markers = chart->legend()->markers();
    QCOMPARE(markers.size(), 3);
    const QStringList names{"X", "Y", "Z"};

    // The order is that of the series, so colours, names and legend markers are matched by the
    // same index as the axis number.
    const QColor colours[] = {Qt::blue, Qt::red, Qt::green};
    QCOMPARE(chart->series().size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto *series = qobject_cast<QSplineSeries *>(chart->series().at(i));
        QVERIFY(series);
        QCOMPARE(series->pen().color(), colours[i]);
        QCOMPARE(series->pen().width(), 3);
        QCOMPARE(series->pen().capStyle(), Qt::RoundCap);
        QCOMPARE(series->pen().joinStyle(), Qt::RoundJoin);
        // A series has to be attached to both axes, or moving an axis range would not move its
        // curve.
        QCOMPARE(series->attachedAxes().size(), 2);
        QCOMPARE(markers[i]->label(), names[i]);
        QCOMPARE(markers[i]->brush().color(), colours[i]);
    }

    QValueAxis *horizontal = axisOf(curve, Qt::Horizontal);
    QValueAxis *vertical = axisOf(curve, Qt::Vertical);
    QVERIFY(horizontal && vertical);
    QCOMPARE(horizontal->alignment(), Qt::AlignBottom);
    QCOMPARE(vertical->alignment(), Qt::AlignLeft);
    QCOMPARE(horizontal->tickCount(), 50);
    QCOMPARE(vertical->tickCount(), 10);
    QCOMPARE(horizontal->titleText(), QStringLiteral("Sample"));
    QCOMPARE(vertical->titleText(), QStringLiteral("Speed"));
    for (QValueAxis *axis : {horizontal, vertical}) {
        QCOMPARE(axis->min(), -200.0);
        QCOMPARE(axis->max(), 200.0);
        QCOMPARE(axis->linePen().color(), QColor(0, 0, 128));
        QCOMPARE(axis->linePen().width(), 3);
        // Labels at round values, as many as fit.
        QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
        // With dynamic ticks the anchor and the interval place the labels. Anchored at 0 they stay
        // on multiples of the interval while the window scrolls: at an interval of 50, a window of
        // 301..501 still labels 350, 400, 450 and 500.
        QCOMPARE(axis->tickAnchor(), 0.0);
    }

    // Asked for before the chart is built, the same chart view carries it.
    SpeedCurve early;
    // A caller may have put this view into a layout already, so initChart must fill it and not
    // replace it.
    QChartView *view = early.getChartView();
    early.initChart(QStringLiteral("X Y ZPos Curve"));
    QCOMPARE(early.getChartView(), view);
    QCOMPARE(view->chart()->title(), QStringLiteral("X Y ZPos Curve"));
    QCOMPARE(view->chart()->series().size(), 3);
}

void TestSpeedCurve::appendPoint_data()
{
    // The values of a row must follow the order of these columns, with top before bottom and left
    // before right, and have exactly their types. Hence 370.0 for a double and 350.0f for a float.
    QTest::addColumn<QVector<Point>>("points");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<QVector<int>>("counts");

    // The right edge is the newest sample and the left one 200 before it, 500 - 200 = 300. A value
    // beyond 200 puts the top 20 above itself, 350 + 20 = 370, while the bottom keeps its -200.
    QTest::newRow("above 200 lifts the top") << QVector<Point>{{1, 500, 350.0f}} << 370.0 << -200.0 << 300.0
                                             << 500.0 << QVector<int>{0, 1, 0};
    QTest::newRow("top comes back when the value falls")
        << QVector<Point>{{1, 500, 350.0f}, {1, 501, 10.0f}} << 200.0 << -200.0 << 301.0 << 501.0
        << QVector<int>{0, 2, 0};
    QTest::newRow("200 itself keeps the top") << QVector<Point>{{0, 3, 200.0f}} << 200.0 << -200.0 << -197.0 << 3.0
                                              << QVector<int>{1, 0, 0};
    // The same margin downwards: -900 - 20 = -920. The window may start below zero, 40 - 200 =
    // -160.
    QTest::newRow("below -200 lowers the bottom") << QVector<Point>{{2, 40, -900.0f}} << 200.0 << -920.0 << -160.0
                                                  << 40.0 << QVector<int>{0, 0, 1};
    QTest::newRow("bottom comes back when the value rises")
        << QVector<Point>{{2, 40, -900.0f}, {2, 41, -10.0f}} << 200.0 << -200.0 << -159.0 << 41.0
        << QVector<int>{0, 0, 2};
    // The range covers the latest values of the three curves together: X at 900 gives 920 and Z at
    // -300 gives -320. Y's 0 in between must not bring the top back, unlike a lower value on the
    // same curve in the row above about the top.
    QTest::newRow("one curve's low point keeps another's high one")
        << QVector<Point>{{0, 7, 900.0f}, {1, 7, 0.0f}, {2, 7, -300.0f}} << 920.0 << -320.0 << -193.0 << 7.0
        << QVector<int>{1, 1, 1};
    // The axis number is checked before a series is touched, yet the sample still counts as time
    // passed: 10 - 200 = -190.
    QTest::newRow("axis 5 appends nothing but moves the window")
        << QVector<Point>{{5, 10, 1.0f}} << 200.0 << -200.0 << -190.0 << 10.0 << QVector<int>{0, 0, 0};
    QTest::newRow("negative axis appends nothing") << QVector<Point>{{-1, 10, 1.0f}} << 200.0 << -200.0 << -190.0
                                                   << 10.0 << QVector<int>{0, 0, 0};
    QTest::newRow("not a number appends nothing but moves the window")
        << QVector<Point>{{1, 10, std::numeric_limits<float>::quiet_NaN()}} << 200.0 << -200.0 << -190.0 << 10.0
        << QVector<int>{0, 0, 0};
    // The top stays at 300 + 20 = 320 because the infinite value of X replaces nothing. The window
    // goes on to sample 6, giving -194, and X keeps its one point.
    QTest::newRow("infinity keeps the range of the last good value")
        << QVector<Point>{{0, 5, 300.0f}, {0, 6, std::numeric_limits<float>::infinity()},
                          {2, 6, -std::numeric_limits<float>::infinity()}}
        << 320.0 << -200.0 << -194.0 << 6.0 << QVector<int>{1, 0, 0};
}

void TestSpeedCurve::appendPoint()
{
    QFETCH(QVector<Point>, points);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(QVector<int>, counts);

    ShownCurve shown;
    for (const Point &point : points)
        shown.curve.appendPoint(point.axis, point.sample, point.value);
    // Appending does not change the chart at once, hence the wait. No row expects a right edge of
    // 200, the initial one, so the wait cannot end before an update, even where the counts stay 0.
    QTRY_VERIFY_WITH_TIMEOUT(shown.horizontal()->max() == right && shown.counts() == counts, ReflectMs);
    QCOMPARE(shown.vertical()->max(), top);
    QCOMPARE(shown.vertical()->min(), bottom);
    QCOMPARE(shown.horizontal()->min(), left);
    QCOMPARE(shown.horizontal()->max(), right);
    QCOMPARE(shown.counts(), counts);
    // When the last point was accepted, it must also be the last one of its series. Rows ending in
    // a rejected axis or value have no such point to look up.
    const Point &last = points.last();
    if (last.axis >= 0 && last.axis < 3 && std::isfinite(last.value))
        QCOMPARE(seriesOf(shown.curve, last.axis)->at(counts[last.axis] - 1), QPointF(last.sample, last.value));
}

// Here the columns run left, right, bottom, top. X and Y are judged apart by their absolute value:
// one beyond 200 sets its own axis back to -200..200 and leaves the other alone.
void TestSpeedCurve::appendXY_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");

    // The window first moved to 800..1000 and the top to 1020 by a time point.
    QTest::newRow("inside 200 keeps the ranges") << 10.0f << -20.0f << 800.0 << 1000.0 << -200.0 << 1020.0;
    QTest::newRow("x beyond 200 resets the horizontal range") << 250.0f << 5.0f << -200.0 << 200.0 << -200.0 << 1020.0;
    QTest::newRow("negative x beyond 200 too") << -201.0f << 5.0f << -200.0 << 200.0 << -200.0 << 1020.0;
    QTest::newRow("y beyond 200 resets the vertical range") << 5.0f << -300.0f << 800.0 << 1000.0 << -200.0 << 200.0;
    QTest::newRow("both beyond 200") << 300.0f << 300.0f << -200.0 << 200.0 << -200.0 << 200.0;
}

void TestSpeedCurve::appendXY()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, bottom);
    QFETCH(double, top);

    ShownCurve shown;
    // Gives the chart ranges unlike the initial ones, so a reset can be told from a range left
    // alone: 1000 - 200 = 800 on the left and 1000 + 20 = 1020 at the top. Waiting for them keeps
    // this update apart from that of the X-Y point.
    shown.curve.appendPoint(1, 1000, 1000.0f);
    QTRY_COMPARE_WITH_TIMEOUT(shown.horizontal()->max(), 1000.0, ReflectMs);
    shown.curve.appendXY(x, y);
    // The X-Y point goes to the first series, and Y keeps its earlier time point. The parentheses
    // around the vector stop the macro from splitting it at its commas.
    QTRY_COMPARE_WITH_TIMEOUT(shown.counts(), (QVector<int>{1, 1, 0}), ReflectMs);
    // appendXY halves the horizontal tick count that initChart sets to 50.
    QCOMPARE(shown.horizontal()->tickCount(), 25);
    QCOMPARE(shown.vertical()->tickCount(), 10);
    QCOMPARE(shown.horizontal()->min(), left);
    QCOMPARE(shown.horizontal()->max(), right);
    QCOMPARE(shown.vertical()->min(), bottom);
    QCOMPARE(shown.vertical()->max(), top);
    QCOMPARE(seriesOf(shown.curve, 0)->at(0), QPointF(x, y));
}

void TestSpeedCurve::historyIsBounded()
{
    // A shift's worth of refreshes, fed while the chart is not shown.
    SpeedCurve curve;
    // The checks after each show() below read the series without a timed wait, so no update
    // interval may stand in between.
    curve.setUpdateInterval(0);
    curve.initChart(QStringLiteral("bounded"));
    const int samples = 150000;
    for (int sample = 0; sample < samples; ++sample)
        for (int axis = 0; axis < 3; ++axis)
            curve.appendPoint(axis, sample, float(sample % 500));

    // The oldest sample kept is the newest minus window and margin. Both ends count, which gives
    // the + 1.
    const int kept = SpeedCurve::WindowSamples + SpeedCurve::HistoryMargin + 1;
    for (int axis = 0; axis < 3; ++axis) {
        const QVector<QPointF> points = curve.points(axis);
        QCOMPARE(points.size(), kept);
        // Everything the window shows is still there, and the newest last.
        QCOMPARE(points.first().x(), double(samples - kept));
        // The newest sample is 149999, with the value 149999 % 500 = 499.
        QCOMPARE(points.last(), QPointF(samples - 1, (samples - 1) % 500));
    }
    curve.getChartView()->show();
    QVERIFY(QTest::qWaitForWindowExposed(curve.getChartView()));
    // Showing the chart hands it the kept history in one go, including the margin that lies left
    // of the visible window.
    QCOMPARE(seriesOf(curve, 1)->pointsVector(), curve.points(1));
    QCOMPARE(axisOf(curve, Qt::Horizontal)->min(), double(samples - 1 - SpeedCurve::WindowSamples));
    // Hidden again, so that the floods below go into the history first and reach the series
    // together at the next show().
    curve.getChartView()->hide();

    // Many points on one sample number, or an X-Y curve, are capped by count.
    for (int i = 0; i < 5000; ++i)
        curve.appendPoint(2, samples, 1.0f);
    for (int i = 0; i < 5000; ++i)
        curve.appendXY(float(i % 100), float(i % 50));
    QCOMPARE(curve.points(2).size(), SpeedCurve::MaxPoints);
    QCOMPARE(curve.points(0).size(), SpeedCurve::MaxPoints);
    curve.getChartView()->show();
    QCOMPARE(seriesOf(curve, 0)->count(), SpeedCurve::MaxPoints);
    QCOMPARE(seriesOf(curve, 2)->count(), SpeedCurve::MaxPoints);
}

void TestSpeedCurve::hiddenChartTakesPointsWhenShown()
{
    // Declared before the curve and therefore destroyed after it. Adding the chart view to the
    // layout makes this page its parent, and the page's visibility decides that of the chart.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    SpeedCurve curve;
    curve.initChart(QStringLiteral("hidden"));
    layout->addWidget(curve.getChartView());

    // The samples go round the three curves, 50 to each: X gets 0, 3 and so on to 147, Z ends with
    // 149.
    for (int sample = 0; sample < 150; ++sample)
        curve.appendPoint(sample % 3, sample, -250.0f);
    // The history already holds the points while the series is still empty; hidden, a chart costs
    // no redraw.
    QCOMPARE(curve.points(0).size(), 50);
    QCOMPARE(seriesOf(curve, 0)->count(), 0);

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(seriesOf(curve, 0)->count(), 50);
    QCOMPARE(seriesOf(curve, 2)->pointsVector(), curve.points(2));
    // The window follows the newest sample of the three curves, 149 from Z, and the bottom is -250
    // - 20 = -270.
    QCOMPARE(axisOf(curve, Qt::Horizontal)->max(), 149.0);
    QCOMPARE(axisOf(curve, Qt::Vertical)->min(), -270.0);

    // Shown, the chart takes the points of one refresh over together, on
    // the next turn of the event loop.
    curve.appendPoint(1, 150, 5.0f);
    curve.appendPoint(1, 151, 6.0f);
    // Nothing since the two appends has run the event loop, so the count must be unchanged. A wait
    // placed before this line would defeat it.
    QCOMPARE(seriesOf(curve, 1)->count(), 50);
    QTRY_COMPARE_WITH_TIMEOUT(seriesOf(curve, 1)->count(), 52, ReflectMs);
    QCOMPARE(axisOf(curve, Qt::Horizontal)->max(), 151.0);
}

void TestSpeedCurve::updatesAtMostAtTheRefreshRate()
{
    // Points every 20 ms for a second: the chart follows them, at most once
    // per update interval.
    ShownCurve shown;
    // Replacing the whole list of a series emits this signal once, so counting it counts chart
    // updates, however many points each one brings.
    QSignalSpy updates(seriesOf(shown.curve, 0), &QXYSeries::pointsReplaced);
    QElapsedTimer clock;
    clock.start();
    int sample = 0;
    while (clock.elapsed() < 1000) {
        shown.curve.appendPoint(0, sample, float(sample));
        ++sample;
        // The wait also runs the event loop, without which no update could reach the chart.
        QTest::qWait(20);
    }
    // Uses the time really passed, since the last wait can overrun the second. The + 1 is for the
    // first update, which has no earlier one to keep its distance from. Were the interval 100 ms,
    // 1015 ms would allow 10 + 1 = 11.
    const int allowed = int(clock.elapsed() / SpeedCurve::DefaultUpdateIntervalMs) + 1;
    QVERIFY2(updates.size() >= 1 && updates.size() <= allowed,
             qPrintable(QString("%1 updates, at most %2").arg(updates.size()).arg(allowed)));
    // The last points may still be waiting for their update when the loop ends.
    QTRY_COMPARE_WITH_TIMEOUT(seriesOf(shown.curve, 0)->pointsVector(), shown.curve.points(0), ReflectMs);
}

void TestSpeedCurve::labelsRead_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("sample");
    QTest::addColumn<float>("value");

    QTest::newRow("the view's chart at 1366 x 768") << QSize(949, 381) << 40 << 150.0f;
    // Long numbers on both axes: the window is 1234367..1234567 and the vertical range reaches
    // about 98785 either way, so labels are wide and fewer fit.
    QTest::newRow("a long run, far travels") << QSize(949, 381) << 1234567 << -98765.4f;
    QTest::newRow("small") << QSize(420, 240) << 123456 << 25000.0f;
    QTest::newRow("full screen") << QSize(1900, 1000) << 999 << 3000.0f;
    // A value of exactly 200 leaves the vertical range at -200..200, so what this row tests is how
    // few labels fit in the height.
    QTest::newRow("wide and flat") << QSize(1300, 200) << 5000 << 200.0f;
}

void TestSpeedCurve::labelsRead()
{
    QFETCH(QSize, size);
    QFETCH(int, sample);
    QFETCH(float, value);

    SpeedCurve curve;
    curve.initChart(QStringLiteral("X Y ZPos Curve"));
    curve.setAxisTitles(QStringLiteral("Sample number"), QStringLiteral("Position"));
    curve.getChartView()->resize(size);
    curve.getChartView()->show();
    QVERIFY(QTest::qWaitForWindowExposed(curve.getChartView()));
    // The factors are -1, 0 and 1, so X and Z lie on opposite sides of zero and the vertical range
    // grows both ways.
    for (int axis = 0; axis < 3; ++axis)
        curve.appendPoint(axis, sample, value * float(axis - 1));
    QTRY_COMPARE_WITH_TIMEOUT(axisOf(curve, Qt::Horizontal)->max(), double(sample), ReflectMs);
    // The chart lays out again once its axes have moved.
    QTRY_VERIFY_WITH_TIMEOUT(!ShownTexts(curve.getChartView()).horizontal.texts.isEmpty(), ReflectMs);
    // The first labels can appear while layout events are still queued; these are handled before
    // positions are compared.
    QCoreApplication::processEvents();
    checkLabelsRead(curve.getChartView(), QTest::currentDataTag());
}

void TestSpeedCurve::chartViewDeletedWithItsPage()
{
    // The view's pages own the chart views; a curve outliving its page
    // must not touch the chart view again.
    auto *page = new QWidget;
    // On the heap, so that the test decides the order: the page goes first and the curve after it.
    auto *curve = new SpeedCurve;
    curve->initChart(QStringLiteral("owned"));
    (new QVBoxLayout(page))->addWidget(curve->getChartView());
    // Leaves an update outstanding when the page, and the chart view with it, is deleted.
    curve->appendPoint(0, 1, 1.0f);
    delete page;
    curve->appendPoint(0, 2, 2.0f);
    // The history belongs to the curve and not to the chart, so it goes on growing with the chart
    // view gone.
    QCOMPARE(curve->points(0).size(), 2);
    delete curve;

    // A curve without initChart must take points too. There is nothing to compare; getting through
    // the call is the test.
    SpeedCurve neverBuilt;
    neverBuilt.appendPoint(0, 1, 1.0f);
}

void TestSpeedCurve::viewCurvesFollowMovingAxis()
{
    ViewFixture fixture;
    QVERIFY(fixture.open());
    TQD2810View &view = *fixture.view;
    view.initCurves();
    QVERIFY(view.speedCurve && view.posCurve);
    QCOMPARE(view.speedCurve->getChartView()->chart()->title(), QStringLiteral("X Y ZSpeed Curve"));
    QCOMPARE(view.posCurve->getChartView()->chart()->title(), QStringLiteral("X Y ZPos Curve"));
    QCOMPARE(view.speedCurve->getChartView()->parentWidget(), fixture.widget("widgetX"));
    QCOMPARE(view.posCurve->getChartView()->parentWidget(), fixture.widget("widgetPos"));

    // The position page shown, X moved to 60.
    fixture.widget<QTabWidget>("tw")->setCurrentWidget(fixture.widget("realtimecurveTab"));
    fixture.widget<QTabWidget>("tbCurve")->setCurrentWidget(fixture.widget("tabPosCurve"));
    QCOMPARE(fixture.controller.Jog_Single_Axis(fixture.id, 0, 60.0f, 40.0f, 200.0f, 200.0f, 2), 0);
    QXYSeries *xPositions = seriesOf(*view.posCurve, 0);
    // Looks at the drawn series, so it covers the whole way from controller to chart. The count is
    // tested first because last() needs a list that is not empty.
    QVERIFY(QTest::qWaitFor(
        [&] { return xPositions->count() > 0 && qAbs(xPositions->points().last().y() - 60.0) < 1e-3; }, 10000));

    // On its way it passed in between, at a speed the speed chart recorded.
    const QVector<QPointF> positions = view.posCurve->points(0);
    // A chart that jumped from the start to 60 would have no point in this band.
    QVERIFY(std::any_of(positions.begin(), positions.end(),
                        [](const QPointF &p) { return p.y() > 5 && p.y() < 55; }));
    const QVector<QPointF> speeds = view.speedCurve->points(0);
    QVERIFY(std::any_of(speeds.begin(), speeds.end(), [](const QPointF &p) { return p.y() > 1; }));
    // The event loop has not run since the snapshot was taken, so no refresh can come between the
    // last point and the text field.
    QCOMPARE(positions.last().y(), double(fixture.number("leXRealPos")));

    // One sample number per refresh, shared by every curve of both charts.
    for (int i = 1; i < positions.size(); ++i)
        QCOMPARE(positions.at(i).x(), positions.at(i - 1).x() + 1);
    for (int axis = 0; axis < 3; ++axis) {
        QCOMPARE(view.posCurve->points(axis).last().x(), positions.last().x());
        QCOMPARE(view.speedCurve->points(axis).last().x(), positions.last().x());
    }
    // Y stood still.
    const QVector<QPointF> yPositions = view.posCurve->points(1);
    QVERIFY(std::all_of(yPositions.begin(), yPositions.end(),
                        [&](const QPointF &p) { return p.y() == yPositions.first().y(); }));

    // The speed page was not shown: it only records.
    QCOMPARE(seriesOf(*view.speedCurve, 0)->count(), 0);
    fixture.widget<QTabWidget>("tbCurve")->setCurrentWidget(fixture.widget("tabSpeedCurve"));
    // Becoming visible is enough to fill the series, with no wait here. Not fewer than the
    // snapshot is asked for, so points recorded after it do no harm.
    QVERIFY(seriesOf(*view.speedCurve, 0)->count() >= speeds.size());
}

void TestSpeedCurve::viewChartsReadAt1366x768()
{
    // Declared before the window, so the simulator outlives the connection to it.
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    MainWindow window;
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    TQD2810View *view = connectAndOpenTab(window, simulator.port());
    QVERIFY(view && view->posCurve);
    view->findChild<QTabWidget *>(QStringLiteral("tw"))->setCurrentWidget(
        view->findChild<QWidget *>(QStringLiteral("realtimecurveTab")));

    // X and Z on their way, Y standing: the charts scroll on.
    TQD2810 &controller = *view->attachedController();
    // X heads up and Z down, so the vertical range widens both ways while the labels are checked.
    QCOMPARE(controller.Jog_Single_Axis(0, 0, 500.0f, 100.0f, 200.0f, 200.0f, 2), 0);
    QCOMPARE(controller.Jog_Single_Axis(0, 2, -300.0f, 60.0f, 200.0f, 200.0f, 2), 0);
    auto *pages = view->findChild<QTabWidget *>(QStringLiteral("tbCurve"));
    const QList<QPair<QString, SpeedCurve *>> charts{{"tabPosCurve", view->posCurve},
                                                     {"tabSpeedCurve", view->speedCurve}};
    // English comes first because the switch is made once and not undone; the second round also
    // shows that charts already built are translated in place.
    for (const bool chinese : {false, true}) {
        if (chinese) {
            window.changeLanguage(false);
            // Delivers language events still queued for whatever object now, so the titles have
            // changed before they are read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        }
        const QStringList legend = chinese ? QStringList{"X轴", "Y轴", "Z轴"} : QStringList{"X", "Y", "Z"};
        const QString sampleTitle = chinese ? QStringLiteral("采样序号") : QStringLiteral("Sample number");
        for (const auto &[page, curve] : charts) {
            const QString where = page + (chinese ? " in Chinese" : " in English");
            pages->setCurrentWidget(view->findChild<QWidget *>(page));
            QChartView *chart = curve->getChartView();
            QVERIFY(chart->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(seriesOf(*curve, 0)->count() > 5, 5000);
            // A point of the latest refresh shows within the update interval.
            const int newest = int(curve->points(0).last().x());
            QTRY_VERIFY_WITH_TIMEOUT(seriesOf(*curve, 0)->pointsVector().last().x() >= newest, ReflectMs);
            QCoreApplication::processEvents();
            checkLabelsRead(chart, where);
            // Whole texts are compared, so a shortened or untranslated name does not match.
            const QStringList texts = ShownTexts(chart).all;
            for (const QString &name : legend + QStringList{sampleTitle})
                QVERIFY2(texts.contains(name), qPrintable(where + ": " + texts.join(" | ")));
        }
    }
    // Both moves can still be under way here, so they are stopped before the window and the
    // simulator go.
    controller.Stop_Single_Axis(0, 0, 1);
    controller.Stop_Single_Axis(0, 2, 1);
}

QTEST_MAIN(TestSpeedCurve)
#include "tst_speedcurve.moc"
