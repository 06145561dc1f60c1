// The realtime charts: how points move the window and the vertical range,
// how much history a curve keeps, that a hidden chart takes its points over
// when shown, and the view's charts following a moving axis of the simulator.
#include "speedcurve.h"
#include "viewfixture.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

QValueAxis *axisOf(SpeedCurve &curve, Qt::Orientation orientation)
{
    const QList<QAbstractAxis *> axes = curve.getChartView()->chart()->axes(orientation);
    return axes.size() == 1 ? qobject_cast<QValueAxis *>(axes.first()) : nullptr;
}

QXYSeries *seriesOf(SpeedCurve &curve, int index)
{
    return qobject_cast<QXYSeries *>(curve.getChartView()->chart()->series().value(index));
}

// A built chart on screen that takes every point over at once.
struct ShownCurve {
    SpeedCurve curve;
    ShownCurve()
    {
        curve.setUpdateInterval(0);
        curve.initChart(QStringLiteral("test"));
        curve.getChartView()->resize(400, 300);
        curve.getChartView()->show();
        QVERIFY(QTest::qWaitForWindowExposed(curve.getChartView()));
    }
    QValueAxis *horizontal() { return axisOf(curve, Qt::Horizontal); }
    QValueAxis *vertical() { return axisOf(curve, Qt::Vertical); }
    QVector<int> counts()
    {
        return {seriesOf(curve, 0)->count(), seriesOf(curve, 1)->count(), seriesOf(curve, 2)->count()};
    }
};

struct Point {
    int axis;
    int sample;
    float value;
};

} // namespace

Q_DECLARE_METATYPE(QVector<Point>)

class TestSpeedCurve : public QObject {
    Q_OBJECT
private slots:
    void chartAsBuilt();
    void appendPoint_data();
    void appendPoint();
    void appendXY_data();
    void appendXY();
    void historyIsBounded();
    void hiddenChartTakesPointsWhenShown();
    void chartViewDeletedWithItsPage();
    void viewCurvesFollowMovingAxis();
};

void TestSpeedCurve::chartAsBuilt()
{
    SpeedCurve curve;
    curve.initChart(QStringLiteral("X Y ZSpeed Curve"));
    QChart *chart = curve.getChartView()->chart();
    QCOMPARE(chart->title(), QStringLiteral("X Y ZSpeed Curve"));
    QVERIFY(!chart->legend()->isVisible());

    const QColor colours[] = {Qt::blue, Qt::red, Qt::green};
    QCOMPARE(chart->series().size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto *series = qobject_cast<QSplineSeries *>(chart->series().at(i));
        QVERIFY(series);
        QCOMPARE(series->pen().color(), colours[i]);
        QCOMPARE(series->pen().width(), 3);
        QCOMPARE(series->pen().capStyle(), Qt::RoundCap);
        QCOMPARE(series->pen().joinStyle(), Qt::RoundJoin);
        QCOMPARE(series->attachedAxes().size(), 2);
    }

    QValueAxis *horizontal = axisOf(curve, Qt::Horizontal);
    QValueAxis *vertical = axisOf(curve, Qt::Vertical);
    QVERIFY(horizontal && vertical);
    QCOMPARE(horizontal->alignment(), Qt::AlignBottom);
    QCOMPARE(vertical->alignment(), Qt::AlignLeft);
    QCOMPARE(horizontal->tickCount(), 50);
    QCOMPARE(vertical->tickCount(), 10);
    for (QValueAxis *axis : {horizontal, vertical}) {
        QCOMPARE(axis->min(), -200.0);
        QCOMPARE(axis->max(), 200.0);
        QCOMPARE(axis->linePen().color(), QColor(0, 0, 128));
        QCOMPARE(axis->linePen().width(), 3);
    }

    // Asked for before the chart is built, the same chart view carries it.
    SpeedCurve early;
    QChartView *view = early.getChartView();
    early.initChart(QStringLiteral("X Y ZPos Curve"));
    QCOMPARE(early.getChartView(), view);
    QCOMPARE(view->chart()->title(), QStringLiteral("X Y ZPos Curve"));
    QCOMPARE(view->chart()->series().size(), 3);
}

void TestSpeedCurve::appendPoint_data()
{
    QTest::addColumn<QVector<Point>>("points");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<QVector<int>>("counts");

    QTest::newRow("above 200 lifts the top") << QVector<Point>{{1, 500, 350.0f}} << 370.0 << -200.0 << 300.0
                                             << 500.0 << QVector<int>{0, 1, 0};
    QTest::newRow("top comes back when the value falls")
        << QVector<Point>{{1, 500, 350.0f}, {1, 501, 10.0f}} << 200.0 << -200.0 << 301.0 << 501.0
        << QVector<int>{0, 2, 0};
    QTest::newRow("200 itself keeps the top") << QVector<Point>{{0, 3, 200.0f}} << 200.0 << -200.0 << -197.0 << 3.0
                                              << QVector<int>{1, 0, 0};
    QTest::newRow("below -200 lowers the bottom") << QVector<Point>{{2, 40, -900.0f}} << 200.0 << -920.0 << -160.0
                                                  << 40.0 << QVector<int>{0, 0, 1};
    QTest::newRow("bottom comes back when the value rises")
        << QVector<Point>{{2, 40, -900.0f}, {2, 41, -10.0f}} << 200.0 << -200.0 << -159.0 << 41.0
        << QVector<int>{0, 0, 2};
    QTest::newRow("one curve's low point keeps another's high one")
        << QVector<Point>{{0, 7, 900.0f}, {1, 7, 0.0f}, {2, 7, -300.0f}} << 920.0 << -320.0 << -193.0 << 7.0
        << QVector<int>{1, 1, 1};
    QTest::newRow("axis 5 appends nothing but moves the window")
        << QVector<Point>{{5, 10, 1.0f}} << 200.0 << -200.0 << -190.0 << 10.0 << QVector<int>{0, 0, 0};
    QTest::newRow("negative axis appends nothing") << QVector<Point>{{-1, 10, 1.0f}} << 200.0 << -200.0 << -190.0
                                                   << 10.0 << QVector<int>{0, 0, 0};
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
    QCOMPARE(shown.vertical()->max(), top);
    QCOMPARE(shown.vertical()->min(), bottom);
    QCOMPARE(shown.horizontal()->min(), left);
    QCOMPARE(shown.horizontal()->max(), right);
    QCOMPARE(shown.counts(), counts);
    const Point &last = points.last();
    if (last.axis >= 0 && last.axis < 3)
        QCOMPARE(seriesOf(shown.curve, last.axis)->at(counts[last.axis] - 1), QPointF(last.sample, last.value));
}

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
    shown.curve.appendPoint(1, 1000, 1000.0f);
    shown.curve.appendXY(x, y);
    QCOMPARE(shown.horizontal()->tickCount(), 25);
    QCOMPARE(shown.vertical()->tickCount(), 10);
    QCOMPARE(shown.horizontal()->min(), left);
    QCOMPARE(shown.horizontal()->max(), right);
    QCOMPARE(shown.vertical()->min(), bottom);
    QCOMPARE(shown.vertical()->max(), top);
    QCOMPARE(shown.counts(), (QVector<int>{1, 1, 0}));
    QCOMPARE(seriesOf(shown.curve, 0)->at(0), QPointF(x, y));
}

void TestSpeedCurve::historyIsBounded()
{
    // A shift's worth of refreshes, fed while the chart is not shown.
    SpeedCurve curve;
    curve.setUpdateInterval(0);
    curve.initChart(QStringLiteral("bounded"));
    const int samples = 150000;
    for (int sample = 0; sample < samples; ++sample)
        for (int axis = 0; axis < 3; ++axis)
            curve.appendPoint(axis, sample, float(sample % 500));

    const int kept = SpeedCurve::WindowSamples + SpeedCurve::HistoryMargin + 1;
    for (int axis = 0; axis < 3; ++axis) {
        const QVector<QPointF> points = curve.points(axis);
        QCOMPARE(points.size(), kept);
        // Everything the window shows is still there, and the newest last.
        QCOMPARE(points.first().x(), double(samples - kept));
        QCOMPARE(points.last(), QPointF(samples - 1, (samples - 1) % 500));
    }
    curve.getChartView()->show();
    QVERIFY(QTest::qWaitForWindowExposed(curve.getChartView()));
    QCOMPARE(seriesOf(curve, 1)->pointsVector(), curve.points(1));
    QCOMPARE(axisOf(curve, Qt::Horizontal)->min(), double(samples - 1 - SpeedCurve::WindowSamples));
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
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    SpeedCurve curve;
    curve.initChart(QStringLiteral("hidden"));
    layout->addWidget(curve.getChartView());

    for (int sample = 0; sample < 150; ++sample)
        curve.appendPoint(sample % 3, sample, -250.0f);
    QCOMPARE(curve.points(0).size(), 50);
    QCOMPARE(seriesOf(curve, 0)->count(), 0);

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(seriesOf(curve, 0)->count(), 50);
    QCOMPARE(seriesOf(curve, 2)->pointsVector(), curve.points(2));
    QCOMPARE(axisOf(curve, Qt::Horizontal)->max(), 149.0);
    QCOMPARE(axisOf(curve, Qt::Vertical)->min(), -270.0);

    // Shown, the chart takes new points over once per update interval.
    curve.appendPoint(1, 150, 5.0f);
    curve.appendPoint(1, 151, 6.0f);
    QCOMPARE(seriesOf(curve, 1)->count(), 50);
    QTRY_COMPARE_WITH_TIMEOUT(seriesOf(curve, 1)->count(), 52, 3 * SpeedCurve::DefaultUpdateIntervalMs);
    QCOMPARE(axisOf(curve, Qt::Horizontal)->max(), 151.0);
}

void TestSpeedCurve::chartViewDeletedWithItsPage()
{
    // The view's pages own the chart views; a curve outliving its page
    // must not touch the chart view again.
    auto *page = new QWidget;
    auto *curve = new SpeedCurve;
    curve->initChart(QStringLiteral("owned"));
    (new QVBoxLayout(page))->addWidget(curve->getChartView());
    curve->appendPoint(0, 1, 1.0f);
    delete page;
    curve->appendPoint(0, 2, 2.0f);
    QCOMPARE(curve->points(0).size(), 2);
    delete curve;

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
    QVERIFY(QTest::qWaitFor(
        [&] { return xPositions->count() > 0 && qAbs(xPositions->points().last().y() - 60.0) < 1e-3; }, 10000));

    // On its way it passed in between, at a speed the speed chart recorded.
    const QVector<QPointF> positions = view.posCurve->points(0);
    QVERIFY(std::any_of(positions.begin(), positions.end(),
                        [](const QPointF &p) { return p.y() > 5 && p.y() < 55; }));
    const QVector<QPointF> speeds = view.speedCurve->points(0);
    QVERIFY(std::any_of(speeds.begin(), speeds.end(), [](const QPointF &p) { return p.y() > 1; }));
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
    QVERIFY(seriesOf(*view.speedCurve, 0)->count() >= speeds.size());
}

QTEST_MAIN(TestSpeedCurve)
#include "tst_speedcurve.moc"
