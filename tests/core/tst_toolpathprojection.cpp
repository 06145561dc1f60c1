// Fitting a dry run's tool path into a drawing area, as the dry run
// window's plots and the command line's SVG draw it: the chosen plane, both
// axes at one scale, the path centred with room to spare, the ranges at the
// edges. How labels and margins settle around the area is tested with real
// fonts (app_toolpathplot).
#include "toolpathprojection.h"

#include <QtTest>

#include <cmath>

class TestToolPathProjection : public QObject {
    Q_OBJECT
private slots:
    void fitsThePathIntoTheArea_data();
    void fitsThePathIntoTheArea();
};

void TestToolPathProjection::fitsThePathIntoTheArea_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<double>("scale");

    // The path runs X 0..10, Y -4..2, Z 1..1.
    QTest::newRow("X-Y, square area") << 0 << 1 << QRectF(20, 10, 108, 108) << 10.0;
    QTest::newRow("X-Y, wide area: the height decides") << 0 << 1 << QRectF(0, 0, 300, 54) << 5.0;
    QTest::newRow("Y-Z, a flat path: the span is 6") << 1 << 2 << QRectF(0, 0, 64.8, 64.8) << 10.0;
    QTest::newRow("X-Z") << 0 << 2 << QRectF(0, 0, 216, 216) << 20.0;
}

void TestToolPathProjection::fitsThePathIntoTheArea()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(QRectF, area);
    QFETCH(double, scale);

    ToolPathProjection projection(horizontal, vertical);
    projection.setPath({{0.0, {0, -4, 1}}, {1.0, {10, 2, 1}}, {2.0, {4, 0, 1}}});
    QCOMPARE(projection.points().size(), 3);
    const float second[3] = {10, 2, 1};
    QCOMPARE(projection.points()[1], QPointF(second[horizontal], second[vertical]));

    const ToolPathProjection::Fit fit = projection.fit(area);
    QVERIFY(qFuzzyCompare(fit.scale, scale));
    for (const QPointF &point : projection.points()) {
        const QPointF drawn = fit.toArea(point);
        QVERIFY2(area.contains(drawn), qPrintable(QStringLiteral("%1,%2").arg(drawn.x()).arg(drawn.y())));
    }
    // The middle of the path at the middle of the area; up is up.
    QCOMPARE(fit.toArea(fit.middle), area.center());
    QVERIFY(fit.toArea(QPointF(0, 1)).y() < fit.toArea(QPointF(0, 0)).y());
    // The edge values are those the area shows.
    QVERIFY(qFuzzyCompare(fit.right() - fit.left(), area.width() / scale));
    QVERIFY(qFuzzyCompare(fit.top() - fit.bottom(), area.height() / scale));
    const QPointF corner = fit.toArea(QPointF(fit.left(), fit.top())) - area.topLeft();
    QVERIFY(std::abs(corner.x()) < 1e-9 && std::abs(corner.y()) < 1e-9);
}

QTEST_GUILESS_MAIN(TestToolPathProjection)
#include "tst_toolpathprojection.moc"
