#include "speedcurve.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QPen>
#include <QSplineSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <limits>

using namespace QtCharts;

namespace {
const qreal defaultTop = 200;
const qreal defaultBottom = -200;
// Room between the outermost value and the edge of the chart.
const qreal rangeMargin = 20;

QPen chartPen(Qt::GlobalColor color)
{
    return QPen(QBrush(color), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void applyRange(QValueAxis *axis, qreal min, qreal max, int ticks)
{
    if (axis->min() != min || axis->max() != max)
        axis->setRange(min, max);
    if (axis->tickCount() != ticks)
        axis->setTickCount(ticks);
}
} // namespace

SpeedCurve::SpeedCurve(QObject *parent)
    : QObject(parent)
    , seriesX(new QSplineSeries)
    , seriesY(new QSplineSeries)
    , seriesZ(new QSplineSeries)
    , updateTimer(new QTimer(this))
{
    updateTimer->setSingleShot(true);
    connect(updateTimer, &QTimer::timeout, this, [this] {
        if (onScreen())
            applyToChart();
    });
}

SpeedCurve::~SpeedCurve()
{
    // A built chart owns the series and axes; the chart view owns the chart.
    const bool seriesInChart = axisX != nullptr;
    delete chartView.data();
    if (!seriesInChart) {
        delete seriesX;
        delete seriesY;
        delete seriesZ;
    }
}

void SpeedCurve::initChart(const QString &title)
{
    if (axisX) {
        getChartView()->chart()->setTitle(title);
        return;
    }
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(title);

    axisX = new QValueAxis;
    axisX->setTickCount(horizontal.ticks);
    axisX->setRange(horizontal.min, horizontal.max);
    chart->addAxis(axisX, Qt::AlignBottom);

    chart->addSeries(seriesX);
    chart->addSeries(seriesY);
    chart->addSeries(seriesZ);

    axisY = new QValueAxis;
    axisY->setLinePenColor(seriesX->pen().color());
    axisY->setRange(vertical.min, vertical.max);
    axisY->setTickCount(vertical.ticks);
    chart->addAxis(axisY, Qt::AlignLeft);

    for (QSplineSeries *series : {seriesX, seriesY, seriesZ}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    seriesX->setPen(chartPen(Qt::blue));
    seriesY->setPen(chartPen(Qt::red));
    seriesZ->setPen(chartPen(Qt::green));
    axisX->setLinePen(chartPen(Qt::darkBlue));
    axisY->setLinePen(chartPen(Qt::darkBlue));

    if (chartView) {
        QChart *placeholder = chartView->chart();
        chartView->setChart(chart);
        delete placeholder;
    } else {
        chartView = new QChartView(chart);
        chartView->installEventFilter(this);
    }
    historyChanged.fill(true);
    if (onScreen())
        applyToChart();
}

QChartView *SpeedCurve::getChartView()
{
    if (!chartView) {
        chartView = new QChartView;
        chartView->installEventFilter(this);
    }
    return chartView;
}

void SpeedCurve::appendPoint(int axis, int sample, float value)
{
    if (axis >= 0 && axis < 3) {
        latest[std::size_t(axis)] = value;
        hasLatest[std::size_t(axis)] = true;
    }
    updateVerticalRange(value);
    if (axis >= 0 && axis < 3)
        keepPoint(axis, QPointF(sample, value), qreal(sample) - WindowSamples - HistoryMargin);
    horizontal.min = qreal(sample) - WindowSamples;
    horizontal.max = sample;
    scheduleUpdate();
}

void SpeedCurve::appendXY(float x, float y)
{
    horizontal.ticks = 25;
    vertical.ticks = 10;
    if (qAbs(x) > 200) {
        horizontal.min = defaultBottom;
        horizontal.max = defaultTop;
    }
    if (qAbs(y) > 200) {
        vertical.min = defaultBottom;
        vertical.max = defaultTop;
    }
    keepPoint(0, QPointF(x, y), -std::numeric_limits<qreal>::infinity());
    scheduleUpdate();
}

void SpeedCurve::setUpdateInterval(int milliseconds)
{
    updateIntervalMs = std::max(0, milliseconds);
}

void SpeedCurve::scheduleUpdate()
{
    // Off screen the chart takes everything over when it is shown.
    if (!onScreen() || updateTimer->isActive())
        return;
    const qint64 since = lastUpdate.isValid() ? lastUpdate.elapsed() : updateIntervalMs;
    if (since >= updateIntervalMs)
        applyToChart();
    else
        updateTimer->start(int(updateIntervalMs - since));
}

QVector<QPointF> SpeedCurve::points(int axis) const
{
    return axis >= 0 && axis < 3 ? history[std::size_t(axis)] : QVector<QPointF>();
}

void SpeedCurve::keepPoint(int axis, const QPointF &point, qreal oldestX)
{
    QVector<QPointF> &curve = history[std::size_t(axis)];
    curve.append(point);
    int stale = 0;
    while (stale < curve.size() && curve.at(stale).x() < oldestX)
        ++stale;
    stale = std::max(stale, curve.size() - MaxPoints);
    if (stale > 0)
        curve.remove(0, stale);
    historyChanged[std::size_t(axis)] = true;
}

void SpeedCurve::updateVerticalRange(float value)
{
    // The top follows the highest of the latest values and comes back to
    // its default when they fall; the bottom mirrors it for low values.
    float highest = value;
    float lowest = value;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (hasLatest[axis]) {
            highest = std::max(highest, latest[axis]);
            lowest = std::min(lowest, latest[axis]);
        }
    }
    vertical.max = highest > defaultTop ? qreal(highest) + rangeMargin : defaultTop;
    vertical.min = lowest < defaultBottom ? qreal(lowest) - rangeMargin : defaultBottom;
}

bool SpeedCurve::onScreen() const
{
    return chartView && chartView->isVisible();
}

void SpeedCurve::applyToChart()
{
    updateTimer->stop();
    if (!axisX)
        return;
    lastUpdate.start();
    applyRange(axisX, horizontal.min, horizontal.max, horizontal.ticks);
    applyRange(axisY, vertical.min, vertical.max, vertical.ticks);
    QSplineSeries *const series[] = {seriesX, seriesY, seriesZ};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (historyChanged[axis])
            series[axis]->replace(history[axis]);
        historyChanged[axis] = false;
    }
}

bool SpeedCurve::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chartView && event->type() == QEvent::Show)
        applyToChart();
    return QObject::eventFilter(watched, event);
}
