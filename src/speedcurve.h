// One realtime chart: three smoothed curves, one per axis, over a value axis
// at the bottom and one at the left. The view keeps two of them, speeds and
// positions, and feeds them from its live refresh.
//
// Each curve keeps only the points its window can show plus a small margin.
// While the chart is not on screen, points and ranges are only recorded; the
// chart takes them over when it is shown again, so hidden charts cost no
// layout or repaint. On screen, the chart takes them over on the next turn
// of the event loop, at most once per update interval, so that the points
// the three curves get from one refresh go in together.
//
// The axes label round values (see chartticks.h), as many as their labels
// have room for at the chart's size; on the vertical axis, the ticks of the
// chart's make-up fall between the labels unlabelled. A legend names the
// curves in their colours.
#ifndef SPEEDCURVE_H
#define SPEEDCURVE_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

#include <array>

class QTimer;

namespace QtCharts {
class QChart;
class QChartView;
class QSplineSeries;
class QValueAxis;
} // namespace QtCharts

class SpeedCurve : public QObject {
    Q_OBJECT
public:
    // Samples the horizontal window shows, and the samples kept beyond its
    // left edge: enough for a curve to enter the window smoothly. Every
    // point kept is laid out and stroked again on each update.
    static constexpr int WindowSamples = 200;
    static constexpr int HistoryMargin = 2;
    // Points a curve keeps at most, whatever the sample numbers.
    static constexpr int MaxPoints = 1000;
    // Shortest time between two updates of a chart on screen: one per
    // refresh of the view.
    static constexpr int DefaultUpdateIntervalMs = 200;

    explicit SpeedCurve(QObject *parent = nullptr);
    ~SpeedCurve() override;

    void initChart(const QString &title);
    QtCharts::QChartView *getChartView();
    // The titles of the horizontal and the vertical axis: what they show.
    void setAxisTitles(const QString &horizontal, const QString &vertical);
    // One point of a time curve: axis 0, 1 or 2 picks the curve; the window
    // moves to end at `sample`.
    void appendPoint(int axis, int sample, float value);
    // One point of an X-Y curve, drawn with the first curve.
    void appendXY(float x, float y);

    // The points a curve holds, shown or not; empty for another axis.
    QVector<QPointF> points(int axis) const;
    // 0 lets a chart on screen take every point over on the next turn of
    // the event loop.
    void setUpdateInterval(int milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Range {
        qreal min = -200;
        qreal max = 200;
        int ticks = 0;
    };

    QtCharts::QChartView *makeChartView(QtCharts::QChart *chart);
    bool onScreen() const;
    void scheduleUpdate();
    void keepPoint(int axis, const QPointF &point, qreal oldestX);
    void updateVerticalRange(float value);
    void applyToChart();
    void applyTicks();
    void nameSeries();

    QPointer<QtCharts::QChartView> chartView;
    QtCharts::QSplineSeries *seriesX = nullptr;
    QtCharts::QValueAxis *axisX = nullptr;
    QtCharts::QValueAxis *axisY = nullptr;
    QtCharts::QSplineSeries *seriesY = nullptr;
    QtCharts::QSplineSeries *seriesZ = nullptr;

    std::array<QVector<QPointF>, 3> history;
    std::array<bool, 3> historyChanged{};
    // The value last appended to each curve; the vertical range covers all
    // three, so one curve's point cannot push another off the chart.
    std::array<float, 3> latest{};
    std::array<bool, 3> hasLatest{};
    Range horizontal{-200, 200, 50};
    Range vertical{-200, 200, 10};
    QString horizontalTitle;
    QString verticalTitle;

    int updateIntervalMs = DefaultUpdateIntervalMs;
    QElapsedTimer lastUpdate;
    QTimer *updateTimer = nullptr;
};

#endif
