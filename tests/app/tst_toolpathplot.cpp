// The dry run's tool path drawing at the sizes its window gives a plot:
// every label and axis name inside the drawing, no two labels on top of
// each other, the ticks at round values, and the whole path inside the
// frame; the plot widget shows exactly what the painter draws.
#include "chartticks.h"
#include "toolpathpainter.h"
#include "toolpathplot.h"

#include <QPainter>

#include <QtTest>

#include <cmath>

namespace {

// A path from `from` to `to` in the X-Y plane, by way of a bend.
QVector<DryRunPoint> pathBetween(const QPointF &from, const QPointF &to)
{
    QVector<DryRunPoint> path;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        DryRunPoint point{t, {}};
        point.position[0] = float(from.x() + (to.x() - from.x()) * t);
        point.position[1] = float(from.y() + (to.y() - from.y()) * t * t);
        point.position[2] = 0;
        path.append(point);
    }
    return path;
}

} // namespace

class TestToolPathPlot : public QObject {
    Q_OBJECT
private slots:
    void labelsInside_data();
    void labelsInside();
};

void TestToolPathPlot::labelsInside_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("pointSize");

    const QPointF near(30.54, 30.5), far(30.58, 30.62);
    QTest::newRow("smallest, two decimals") << QSize(160, 160) << near << far << 0;
    QTest::newRow("as the window opens") << QSize(300, 330) << near << far << 0;
    QTest::newRow("smallest, large negative values") << QSize(160, 160) << QPointF(-12345.6, -98765.4)
                                                     << QPointF(-11000.2, -90000.1) << 0;
    QTest::newRow("wide, thousands") << QSize(900, 180) << QPointF(-4300, 10) << QPointF(4300, 6300) << 0;
    QTest::newRow("tall, thousands") << QSize(180, 900) << QPointF(-4300, 10) << QPointF(4300, 6300) << 0;
    QTest::newRow("a single point") << QSize(300, 300) << QPointF(1, 1) << QPointF(1, 1) << 0;
    QTest::newRow("smallest, large font") << QSize(160, 160) << QPointF(-1234.5, 0.25) << QPointF(999.75, 30.54)
                                          << 16;
}

void TestToolPathPlot::labelsInside()
{
    QFETCH(QSize, size);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, pointSize);

    QFont font = QWidget().font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    ToolPathProjection projection(0, 1);
    projection.setPath(pathBetween(from, to));
    const QRectF bounds(QPointF(0, 0), size);
    const ToolPathProjection::Layout layout = ToolPathPainter::layout(projection, bounds, font);
    QVERIFY(layout.showsPath);
    QVERIFY(layout.area.width() > 4 && layout.area.height() > 4);
    QVERIFY(bounds.contains(layout.area));
    QVERIFY(bounds.contains(layout.horizontalName));
    QVERIFY(bounds.contains(layout.verticalName));

    QList<QRectF> labels;
    for (const QVector<ToolPathProjection::Tick> *ticks : {&layout.horizontalTicks, &layout.verticalTicks}) {
        QVERIFY(ticks->size() >= 2);
        int shown = 0;
        const double step = ticks->at(1).value - ticks->at(0).value;
        QVERIFY2(std::abs(chartticks::roundStep(step * (1 - 1e-6)) - step) < step * 1e-6, qPrintable(QString::number(step)));
        for (const ToolPathProjection::Tick &tick : *ticks) {
            QVERIFY(std::abs(std::remainder(tick.value, step)) < step * 1e-6);
            if (tick.textRect.isNull())
                continue;
            ++shown;
            QVERIFY2(bounds.contains(tick.textRect),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(tick.text)
                                    .arg(tick.textRect.x())
                                    .arg(tick.textRect.y())
                                    .arg(tick.textRect.width())
                                    .arg(tick.textRect.height())));
            for (const QRectF &other : labels)
                QVERIFY2(!other.intersects(tick.textRect), qPrintable(tick.text));
            labels << tick.textRect;
        }
        QVERIFY(shown >= 1);
    }

    for (const QPointF &point : projection.points())
        QVERIFY(layout.area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(layout.toArea(point)));

    // The plot in the dry run window is the painter's drawing, pixel for pixel.
    ToolPathPlot plot(0, 1);
    plot.setFont(font);
    plot.setPath(pathBetween(from, to));
    plot.resize(size);
    const QImage shown = plot.grab().toImage();
    // Text is measured for the device painted on: an image of the screen's
    // resolution, as the widget is.
    QImage drawn(shown.size(), shown.format());
    drawn.setDotsPerMeterX(qRound(plot.logicalDpiX() / 0.0254));
    drawn.setDotsPerMeterY(qRound(plot.logicalDpiY() / 0.0254));
    QCOMPARE(drawn.logicalDpiX(), plot.logicalDpiX());
    drawn.fill(Qt::black);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        ToolPathPainter::paint(painter, projection, bounds);
    }
    QVERIFY(shown == drawn);
}

QTEST_MAIN(TestToolPathPlot)
#include "tst_toolpathplot.moc"
