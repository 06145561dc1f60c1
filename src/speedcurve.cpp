#include "speedcurve.h"

#include "chartticks.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLegend>
#include <QPen>
#include <QSplineSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using namespace QtCharts;

namespace {
const qreal defaultTop = 200;
const qreal defaultBottom = -200;
// Room between the outermost value and the edge of the chart.
const qreal rangeMargin = 20;
// Room a tick label takes beyond its text: the chart's padding on both sides
// of a label and, along the horizontal axis, a gap to the next one.
const qreal horizontalLabelRoom = 24;
const qreal verticalLabelRoom = 12;
// Labels an axis plans for before the chart has laid out its plot area.
const int labelsBeforeLayout = 10;

QPen chartPen(Qt::GlobalColor color)
{
    return QPen(QBrush(color), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

bool rangeDiffers(const QValueAxis *axis, qreal min, qreal max)
{
    return axis->min() != min || axis->max() != max;
}

void applyRange(QValueAxis *axis, qreal min, qreal max, int ticks)
{
    if (rangeDiffers(axis, min, max))
        axis->setRange(min, max);
    if (axis->tickCount() != ticks)
        axis->setTickCount(ticks);
}

// Labels at round values, as many as fit along `length` pixels of the axis;
// the axis's tick count sets the spacing of all ticks, labelled or not. The
// horizontal axis has no unlabelled ticks: each is a grid line and a tick
// mark drawn with the wide axis pen, laid out again whenever the window
// moves, and Qt Charts draws a bottom axis's unlabelled tick marks along the
// top of the plot.
void applyTickPlan(QValueAxis *axis, qreal length, Qt::Orientation orientation)
{
    const QFontMetricsF metrics(axis->labelsFont());
    qreal extent = metrics.height() + verticalLabelRoom;
    if (orientation == Qt::Horizontal) {
        // The widest label is at one end of the range, with the most decimals
        // any plan can give it.
        const int decimals = chartticks::plan(axis->min(), axis->max(), axis->tickCount(), INT_MAX).decimals;
        extent = std::max(metrics.horizontalAdvance(chartticks::label(axis->min(), decimals)),
                          metrics.horizontalAdvance(chartticks::label(axis->max(), decimals)))
                 + horizontalLabelRoom;
    }
    const int maxLabels = length > 0 ? int(length / extent) : labelsBeforeLayout;
    const chartticks::TickPlan plan = chartticks::plan(axis->min(), axis->max(), axis->tickCount(), maxLabels);
    if (axis->tickInterval() != plan.interval)
        axis->setTickInterval(plan.interval);
    const int minorCount = orientation == Qt::Horizontal ? 0 : plan.minorCount;
    if (axis->minorTickCount() != minorCount)
        axis->setMinorTickCount(minorCount);
    const QString format = QStringLiteral("%.%1f").arg(plan.decimals);
    if (axis->labelFormat() != format)
        axis->setLabelFormat(format);
}

// An axis with labels at round values; it needs its first plan before the
// chart lays it out (an interval of 0 would never end a row of ticks).
QValueAxis *roundTickAxis()
{
    auto *axis = new QValueAxis;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    return axis;
}

// Grid lines one pixel wide whatever the scale (a wide pen makes each line's
// shape a stroked path, laid out again on every update); those of the
// unlabelled ticks solid and lighter than those of the labelled ones. Called
// once the chart's theme has given the axis its pens.
void thinGridLines(QValueAxis *axis)
{
    QPen grid = axis->gridLinePen();
    grid.setWidth(0);
    axis->setGridLinePen(grid);
    QPen minorGrid(grid.color().lighter(106));
    minorGrid.setWidth(0);
    axis->setMinorGridLinePen(minorGrid);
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
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setTitle(title);

    axisX = roundTickAxis();
    axisX->setTickCount(horizontal.ticks);
    axisX->setRange(horizontal.min, horizontal.max);
    applyTickPlan(axisX, 0, Qt::Horizontal);
    chart->addAxis(axisX, Qt::AlignBottom);

    chart->addSeries(seriesX);
    chart->addSeries(seriesY);
    chart->addSeries(seriesZ);

    axisY = roundTickAxis();
    axisY->setLinePenColor(seriesX->pen().color());
    axisY->setRange(vertical.min, vertical.max);
    axisY->setTickCount(vertical.ticks);
    applyTickPlan(axisY, 0, Qt::Vertical);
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
    thinGridLines(axisX);
    thinGridLines(axisY);
    axisX->setTitleText(horizontalTitle);
    axisY->setTitleText(verticalTitle);
    nameSeries();
    connect(chart, &QChart::plotAreaChanged, this, &SpeedCurve::applyTicks);

    if (chartView) {
        QChart *placeholder = chartView->chart();
        chartView->setChart(chart);
        delete placeholder;
    } else {
        chartView = makeChartView(chart);
    }
    historyChanged.fill(true);
    applyTicks();
    if (onScreen())
        applyToChart();
}

QChartView *SpeedCurve::getChartView()
{
    if (!chartView)
        chartView = makeChartView(new QChart);
    return chartView;
}

QChartView *SpeedCurve::makeChartView(QChart *chart)
{
    auto *view = new QChartView(chart);
    // Nearly every item of a chart moves on each update; an index of their
    // places would be rebuilt every time.
    view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    view->installEventFilter(this);
    return view;
}

void SpeedCurve::setAxisTitles(const QString &horizontal, const QString &vertical)
{
    horizontalTitle = horizontal;
    verticalTitle = vertical;
    if (axisX) {
        axisX->setTitleText(horizontal);
        axisY->setTitleText(vertical);
    }
}

void SpeedCurve::nameSeries()
{
    seriesX->setName(QObject::tr("X"));
    seriesY->setName(QObject::tr("Y"));
    seriesZ->setName(QObject::tr("Z"));
}

void SpeedCurve::appendPoint(int axis, int sample, float value)
{
    // A value that is not a finite number (a garbled record) has no place
    // on the chart; the window moves on all the same.
    const bool onCurve = axis >= 0 && axis < 3 && std::isfinite(value);
    if (onCurve) {
        latest[std::size_t(axis)] = value;
        hasLatest[std::size_t(axis)] = true;
    }
    updateVerticalRange(value);
    if (onCurve)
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
    if (std::isfinite(x) && std::isfinite(y))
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
    updateTimer->start(int(std::max<qint64>(0, updateIntervalMs - since)));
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
    // its default when they fall; the bottom mirrors it for low values. A
    // value that is not a finite number moves neither.
    float highest = std::isfinite(value) ? value : 0.0f;
    float lowest = highest;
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
    QSplineSeries *const series[] = {seriesX, seriesY, seriesZ};
    // A series lays its whole curve out again (and strokes it to find its
    // shape) when an axis range changes, and again when its points are
    // replaced. A series whose points change anyway is emptied first: the
    // new ranges find it empty, and it lays out once, with its new points.
    if (rangeDiffers(axisX, horizontal.min, horizontal.max) || rangeDiffers(axisY, vertical.min, vertical.max)) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            if (historyChanged[axis])
                series[axis]->clear();
    }
    applyRange(axisX, horizontal.min, horizontal.max, horizontal.ticks);
    applyRange(axisY, vertical.min, vertical.max, vertical.ticks);
    applyTicks();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (historyChanged[axis])
            series[axis]->replace(history[axis]);
        historyChanged[axis] = false;
    }
}

void SpeedCurve::applyTicks()
{
    if (!axisX)
        return;
    const QRectF area = chartView ? chartView->chart()->plotArea() : QRectF();
    applyTickPlan(axisX, area.width(), Qt::Horizontal);
    applyTickPlan(axisY, area.height(), Qt::Vertical);
}

bool SpeedCurve::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chartView) {
        if (event->type() == QEvent::Show)
            applyToChart();
        else if (event->type() == QEvent::LanguageChange)
            nameSeries();
    }
    return QObject::eventFilter(watched, event);
}
