// Load of the user-interface thread with many controllers: the real main
// window, N controllers (default 16) connected to one simulator that serves
// all their connections, and one tab open per controller, each controller
// polled every 200 ms by the polling pass on its link's thread, its record
// shown by its view. Goal: with the current tab's position chart on
// screen and following every refresh, the thread is busy less than 8 % of its
// wall time.
//
// The event-loop runs time every timer event and queued call in notify(). A
// tick is such an event during which a poll's record was shown (a view's
// status summary) or a poll was made (the baseline's timers); only the
// outermost delivery of any event counts towards the thread's total busy
// time, so nested sends are not counted twice.
//   1. Baseline: the controllers connected, no tab open, N precise 200 ms
//      timers, spread over the period, each making only the raw library poll.
//   2. The workbench: the N tabs open, the records of the pass arriving
//      queued, every view feeding its speed and position charts; the current
//      tab shows its first page (the hidden tabs keep their records until
//      they are shown).
//   2b. The same with the current tab's curve page shown (the position
//      chart, whose curves move, updated once per refresh): the busy figure
//      of all events handled, ticks, chart updates and repaints, is the one
//      held against the goal. The chart's updates (its update timer's events)
//      are counted and timed on their own; their repaints are not.
//   3. The pieces of a tick, called directly with the event loop not running
//      (so no timer fires), round robin over the controllers: the raw poll
//      TQD2810_Get_Machine_Status, a whole refresh (the poll, which the link
//      makes on its own thread, then refreshMachineData and the status row
//      through the tab host to the status dock's addInfo), and
//      refreshMachineData with the status row alone, on polled records. Each
//      is measured spaced 200/N ms apart, as the ticks come, and back to back;
//      the spaced figures are the ones a tick costs.
// The ratio whole tick / raw poll is printed for the event loop (run 2
// against run 1) and for both kinds of direct calls.
//
//   bench_uirefresh [--seconds S] [--controllers N] [--samples K] [--spaced K]
//                   [--programs P] [--motion 0|1]
//
//   --seconds S      length of each event-loop run (default 30)
//   --controllers N  controllers and tabs (default 16, at most 64)
//   --samples K      back-to-back calls per piece (default 2000)
//   --spaced K       spaced calls per piece (default 400, 5 s each with 16)
//   --programs P     empty programs stored in the simulator first, so that
//                    every view shows a program list (default 3, 0 to 20)
//   --motion 0|1     1 (default): X, Y and Z move for the whole run, so the
//                    live fields change on every tick and the visible tab
//                    repaints; 0: the controller stands still
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "loopmeasure.h"
#include "mainwindow.h"
#include "simulatorprocess.h"
#include "speedcurve.h"
#include "tqd2810.h"
#include "tqd2810library.h"
#include "tqd2810view.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QtCharts/QChartView>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double threadCpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Stats {
    double meanUs = 0;
    double medianUs = 0;
    double p99Us = 0;
    double maxUs = 0;
};

Stats summarise(std::vector<double> us)
{
    Stats s;
    if (us.empty())
        return s;
    std::sort(us.begin(), us.end());
    s.medianUs = us[us.size() / 2];
    s.p99Us = us[us.size() * 99 / 100];
    s.maxUs = us.back();
    for (const double v : us)
        s.meanUs += v;
    s.meanUs /= double(us.size());
    return s;
}

void printStats(const char *what, const Stats &s)
{
    std::printf("  %-44s mean %7.1f us  median %7.1f us  p99 %7.1f us  max %7.1f us\n", what, s.meanUs, s.medianUs,
                s.p99Us, s.maxUs);
}

// What one event-loop run measured.
struct LoopRun {
    double wallUs = 0;
    double threadCpuUs = 0;
    double loadAtStart = 0;
    double loadAtEnd = 0;
    double ticksUs = 0;
    double ticksCpuUs = 0;
    std::vector<double> tickUs;
    int tickTimers = 0;
    double allEventsUs = 0;
    quint64 events = 0;
    // The charts' updates: their update timers' events.
    int chartUpdates = 0;
    double chartUpdatesUs = 0;
    double chartUpdatesCpuUs = 0;

    double share() const { return 100.0 * ticksUs / wallUs; }
    double meanTickUs() const { return tickUs.empty() ? 0 : ticksUs / double(tickUs.size()); }
    double meanTickCpuUs() const { return tickUs.empty() ? 0 : ticksCpuUs / double(tickUs.size()); }
};

class MeasuringApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Counts the polls made while a timer event is handled; the views'
    // status summaries and the baseline's polls add to it.
    quint64 polls = 0;

    // Runs the event loop for `seconds` and times the events it handles.
    LoopRun run(double seconds)
    {
        current = LoopRun{};
        tickTimers.clear();
        current.loadAtStart = loopmeasure::loadAverage();
        const double cpu0 = threadCpuMicroseconds();
        const Clock::time_point start = Clock::now();
        measuring = true;
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        measuring = false;
        current.wallUs = microsecondsSince(start);
        current.threadCpuUs = threadCpuMicroseconds() - cpu0;
        current.loadAtEnd = loopmeasure::loadAverage();
        current.tickTimers = tickTimers.size();
        return current;
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring)
            return QApplication::notify(receiver, event);
        const bool outermost = depth == 0;
        const bool timerEvent = (event->type() == QEvent::Timer && qobject_cast<QTimer *>(receiver))
                                || event->type() == QEvent::MetaCall;
        if (!outermost && !timerEvent)
            return QApplication::notify(receiver, event);
        const bool chartUpdate = timerEvent && qobject_cast<SpeedCurve *>(receiver->parent());

        const quint64 pollsBefore = polls;
        const double cpu0 = timerEvent ? threadCpuMicroseconds() : 0;
        const Clock::time_point t0 = Clock::now();
        ++depth;
        const bool result = QApplication::notify(receiver, event);
        --depth;
        const double us = microsecondsSince(t0);

        if (outermost) {
            current.allEventsUs += us;
            ++current.events;
        }
        if (chartUpdate) {
            ++current.chartUpdates;
            current.chartUpdatesUs += us;
            current.chartUpdatesCpuUs += threadCpuMicroseconds() - cpu0;
        }
        if (timerEvent && polls != pollsBefore) {
            current.ticksUs += us;
            current.ticksCpuUs += threadCpuMicroseconds() - cpu0;
            current.tickUs.push_back(us);
            tickTimers.insert(receiver);
        }
        return result;
    }

private:
    bool measuring = false;
    int depth = 0;
    LoopRun current;
    QSet<QObject *> tickTimers;
};

void printRun(const char *title, const LoopRun &run, int controllers)
{
    const Stats ticks = summarise(run.tickUs);
    std::printf("\n%s, %.1f s (load average %.2f at start, %.2f at end)\n", title, run.wallUs / 1e6, run.loadAtStart,
                run.loadAtEnd);
    std::printf("  wall time               %9.1f ms\n", run.wallUs / 1e3);
    std::printf("  busy in ticks           %9.1f ms   (thread CPU %.1f ms)\n", run.ticksUs / 1e3,
                run.ticksCpuUs / 1e3);
    std::printf("  share of wall time      %9.2f %%\n", run.share());
    std::printf("  ticks handled           %9zu      (expected about %.0f; %d receivers)\n", run.tickUs.size(),
                run.wallUs / 1e6 * 5.0 * controllers, run.tickTimers);
    std::printf("  mean per-tick cost      %9.1f us   (thread CPU %.1f us)\n", run.meanTickUs(),
                run.meanTickCpuUs());
    printStats("tick", ticks);
    std::printf("  all events handled      %9.1f ms   (%.2f %% of wall time, %llu events; thread CPU %.1f ms)\n",
                run.allEventsUs / 1e3, 100.0 * run.allEventsUs / run.wallUs,
                static_cast<unsigned long long>(run.events), run.threadCpuUs / 1e3);
    if (run.chartUpdates > 0)
        std::printf("  chart updates           %9d      (%.1f per second; mean %.0f us, thread CPU %.0f us; "
                    "repaints not included)\n",
                    run.chartUpdates, run.chartUpdates / (run.wallUs / 1e6), run.chartUpdatesUs / run.chartUpdates,
                    run.chartUpdatesCpuUs / run.chartUpdates);
}

struct Options {
    double seconds = 30;
    int controllers = 16;
    int samples = 2000;
    int spaced = 400;
    int programs = 3;
    bool motion = true;
};

bool parseOptions(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; i += 2) {
        const char *arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value)
            return false;
        if (!std::strcmp(arg, "--seconds"))
            options.seconds = std::atof(value);
        else if (!std::strcmp(arg, "--controllers"))
            options.controllers = std::atoi(value);
        else if (!std::strcmp(arg, "--samples"))
            options.samples = std::atoi(value);
        else if (!std::strcmp(arg, "--spaced"))
            options.spaced = std::atoi(value);
        else if (!std::strcmp(arg, "--programs"))
            options.programs = std::atoi(value);
        else if (!std::strcmp(arg, "--motion"))
            options.motion = std::atoi(value) != 0;
        else
            return false;
    }
    return options.seconds > 0 && options.controllers > 0 && options.controllers <= 64 && options.samples > 0
           && options.spaced > 0 && options.programs >= 0 && options.programs <= TQD_MAX_PROGRAMS;
}

// Connects the controllers through the main window's connect slot, as the
// connect dialog does, one after the other (the open runs on a thread of its
// own; the next starts once the tree shows the last one), so that the tree
// lists ids 0 to N-1 in order.
void connectControllers(MainWindow &window, quint16 port, int controllers)
{
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    for (int i = 0; top && i < controllers; ++i) {
        CONNECT_DEVICE request;
        request.deviceType = DEVICE_TYPE_TQD2810;
        setIpText(request.ip, QStringLiteral("127.0.0.1"));
        request.port = port;
        window.slotOfCreateNewDeviceConnect(request);
        const auto giveUp = Clock::now() + std::chrono::seconds(5);
        while (top->childCount() <= i && Clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Opens every controller's tab with a double click on its tree item, as an
// operator would, and returns the views in tab order, the first in front.
QList<TQD2810View *> openTabs(MainWindow &window)
{
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return {};
    for (int i = 0; i < top->childCount(); ++i)
        emit tree->itemDoubleClicked(top->child(i), 0);

    QList<TQD2810View *> views;
    auto *tabs = window.centralWidget()->findChild<QTabWidget *>();
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (auto *view = qobject_cast<TQD2810View *>(tabs->widget(i)))
            views << view;
    // Each double click brings its tab to the front; the runs measure with
    // the first tab in front.
    if (tabs)
        tabs->setCurrentIndex(0);
    return views;
}

// Absolute moves of X, Y and Z to 900, slow enough to last `seconds`.
bool startMotion(int id, double seconds)
{
    enum { AbsoluteMove = 2 };
    const float speed = float(900.0 / seconds);
    for (int axis = 0; axis < 3; ++axis)
        if (TQD2810_Jog_Single_Axis(id, axis, 900.0f, speed, 200.0f, 200.0f, AbsoluteMove) != TQD_OK)
            return false;
    return true;
}

bool storePrograms(int id, int count)
{
    QTemporaryDir dir;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("bench%1.elo").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
        if (TQD2810_Download_File(id, QFile::encodeName(path).constData(), TQD_FILE_PROGRAM) != TQD_OK)
            return false;
    }
    return true;
}

// The status dock's rows whose link column reads "Connect".
int connectedRows(MainWindow &window)
{
    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("statusViewDock"));
    auto *table = dock ? dock->findChild<QTableView *>() : nullptr;
    if (!table)
        return -1;
    const QAbstractItemModel *model = table->model();
    int rows = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 1).data().toString() == QStringLiteral("Connect"))
            ++rows;
    return rows;
}

// Times `samples` calls, after a tenth as many unmeasured ones. With a gap,
// the thread sleeps that long before each call, as it idles between ticks;
// other processes then run and the call finds colder caches.
template <typename F>
Stats timeCalls(int samples, unsigned gapUs, F &&call)
{
    for (int i = 0; i < samples / 10; ++i)
        call(i);
    std::vector<double> us;
    us.reserve(std::size_t(samples));
    for (int i = 0; i < samples; ++i) {
        if (gapUs)
            QThread::usleep(gapUs);
        const Clock::time_point t0 = Clock::now();
        call(i);
        us.push_back(microsecondsSince(t0));
    }
    return summarise(std::move(us));
}

// The three pieces of a tick, measured one way.
struct TickPieces {
    Stats raw, whole, display;
    quint64 summaries = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // The application's trace lines (connecting, opening tabs) are not part
    // of the report.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    MeasuringApplication app(argc, argv);

    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_uirefresh [--seconds S] [--controllers N (1-64)] [--samples K] "
                             "[--spaced K] [--programs P (0-20)] [--motion 0|1]\n");
        return 2;
    }
    const int n = options.controllers;

    SimulatorProcess simulator;
    if (!simulator.start()) {
        std::fprintf(stderr, "could not start the simulator\n");
        return 1;
    }

    MainWindow window;
    window.resize(1280, 800);
    window.show();
    connectControllers(window, simulator.port(), n);
    if (TQD2810::deviceIdList().size() != n) {
        std::fprintf(stderr, "expected %d controllers connected, got %d\n", n, int(TQD2810::deviceIdList().size()));
        return 1;
    }
    const QList<int> ids = TQD2810::deviceIdList();
    if (!storePrograms(ids.first(), options.programs)) {
        std::fprintf(stderr, "could not store the programs in the simulator\n");
        return 1;
    }
    // The three event-loop runs with their warm-ups, the spaced calls, and a
    // margin for the back-to-back calls.
    const double runSeconds = 3 * (options.seconds + 1) + 3.3 * options.spaced * 0.2 / n + 30;
    if (options.motion && !startMotion(ids.first(), runSeconds)) {
        std::fprintf(stderr, "could not start the axes moving\n");
        return 1;
    }
    std::printf("platform %s, %d controllers on one simulator (127.0.0.1:%u), %d stored programs, axes %s\n",
                qPrintable(QGuiApplication::platformName()), n, unsigned(simulator.port()), options.programs,
                options.motion ? "moving" : "standing");

    // 1. Baseline: the raw poll on the same timers, no tab open.
    int failures = 0;
    std::vector<std::unique_ptr<QTimer>> pollTimers;
    for (const int id : ids) {
        pollTimers.push_back(std::make_unique<QTimer>());
        QTimer *timer = pollTimers.back().get();
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [id, &app, &failures] {
            machine_status record{};
            if (TQD2810_Get_Machine_Status(id, &record) <= 0)
                ++failures;
            ++app.polls;
        });
        timer->start(200);
        // Spread evenly over the period, as the views' timers are spread by
        // the time each view takes to build.
        QThread::usleep(unsigned(200000 / n));
    }
    app.run(1.0); // warm up
    const LoopRun baseline = app.run(options.seconds);
    pollTimers.clear();

    // 2. The workbench with every tab open.
    const QList<TQD2810View *> views = openTabs(window);
    if (views.size() != n) {
        std::fprintf(stderr, "expected %d tabs, got %d\n", n, int(views.size()));
        return 1;
    }
    for (TQD2810View *view : views)
        QObject::connect(view, &TQD2810View::status, &app, [&app] { ++app.polls; });
    app.run(1.0); // warm up: first paints, first rows of the status dock, first lists
    const LoopRun workbench = app.run(options.seconds);

    // 2b. The current tab's position chart on screen.
    TQD2810View *current = views.first();
    current->findChild<QTabWidget *>(QStringLiteral("tw"))->setCurrentIndex(5);
    current->findChild<QTabWidget *>(QStringLiteral("tbCurve"))->setCurrentIndex(1);
    const auto *posChart = current->findChild<QWidget *>(QStringLiteral("widgetPos"))
                               ->findChild<QtCharts::QChartView *>();
    if (!posChart || !posChart->isVisible()) {
        std::fprintf(stderr, "the position chart of the current tab is not shown\n");
        return 1;
    }
    app.run(1.0); // warm up: the chart takes over its recorded points
    const LoopRun curves = app.run(options.seconds);

    printRun("baseline: raw library poll on 200 ms timers, no tab open", baseline, n);
    printRun("workbench: records of the open tabs, first page of the current tab shown", workbench, n);
    printRun("workbench: the same with the current tab's position chart shown", curves, n);
    std::printf("  status rows reading Connect: %d of %d\n", connectedRows(window), n);
    std::printf("\nshare of wall time in refresh ticks: %.2f %% (first page), %.2f %% (position chart)\n",
                workbench.share(), curves.share());
    const double busy = 100.0 * curves.allEventsUs / curves.wallUs;
    std::printf("user-interface thread busy with the position chart shown (ticks, chart updates and repaints): "
                "%.2f %%   goal: below 8%% -> %s\n",
                busy, busy < 8.0 ? "met" : "NOT met");
    std::printf("ratio whole tick / raw poll in the event loop: mean %.2f, median %.2f\n",
                workbench.meanTickUs() / baseline.meanTickUs(),
                summarise(workbench.tickUs).medianUs / summarise(baseline.tickUs).medianUs);

    // 3. The pieces of a tick. The records are polled 5 ms apart, so that
    // with moving axes they hold different positions; each round hands every
    // view another record, as the ticks of a moving controller do.
    std::vector<machine_status> records(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (TQD2810_Get_Machine_Status(views[i]->deviceId, &records[std::size_t(i)]) <= 0) {
            std::fprintf(stderr, "poll of controller %d failed\n", views[i]->deviceId);
            return 1;
        }
        QThread::msleep(5);
    }
    auto measurePieces = [&](int samples, unsigned gapUs) {
        TickPieces pieces;
        pieces.raw = timeCalls(samples, gapUs, [&](int i) {
            machine_status record{};
            if (TQD2810_Get_Machine_Status(views[i % n]->deviceId, &record) <= 0)
                ++failures;
        });
        const quint64 pollsBefore = app.polls;
        pieces.whole = timeCalls(samples, gapUs, [&](int i) {
            machine_status record{};
            if (TQD2810_Get_Machine_Status(views[i % n]->deviceId, &record) > 0)
                views[i % n]->refreshMachineData(record);
        });
        pieces.summaries = app.polls - pollsBefore;
        pieces.display = timeCalls(samples, gapUs, [&](int i) {
            views[i % n]->refreshMachineData(records[std::size_t((i / n + i % n) % n)]);
        });
        return pieces;
    };
    auto printPieces = [&](const TickPieces &pieces, int samples) {
        printStats("raw poll TQD2810_Get_Machine_Status", pieces.raw);
        printStats("whole refresh (poll + display + status row)", pieces.whole);
        printStats("refreshMachineData + status row", pieces.display);
        std::printf("  ratio whole tick / raw poll: mean %.2f, median %.2f; display + status row %.0f %% of a "
                    "tick\n",
                    pieces.whole.meanUs / pieces.raw.meanUs, pieces.whole.medianUs / pieces.raw.medianUs,
                    100.0 * pieces.display.meanUs / pieces.whole.meanUs);
        if (pieces.summaries != quint64(samples + samples / 10))
            std::printf("  %llu status summaries from %d whole refreshes\n",
                        static_cast<unsigned long long>(pieces.summaries), samples + samples / 10);
    };

    const unsigned tickGapUs = unsigned(200000 / n);
    const TickPieces hot = measurePieces(options.samples, 0);
    const TickPieces spaced = measurePieces(options.spaced, tickGapUs);
    std::printf("\nper-tick costs, round robin over %d controllers, each program list holding %d entries\n", n,
                views.first()->findChild<QComboBox *>(QStringLiteral("cbFileList"))->count());
    std::printf(" spaced %.1f ms apart as the ticks are, %d calls each:\n", tickGapUs / 1e3, options.spaced);
    printPieces(spaced, options.spaced);
    std::printf(" back to back, %d calls each:\n", options.samples);
    printPieces(hot, options.samples);
    if (failures) {
        std::printf("%d raw polls failed\n", failures);
        return 1;
    }
    return 0;
}
