// The user-interface thread with many controllers, some slow and some
// silent, measured with the workbench's own design (polls, commands and
// downloads on each controller's link, records arriving queued) and, in the
// same run, with today's earlier design emulated beside it (each view
// polling its controller from a 200 ms timer on the interface thread, Stop
// All and downloads calling the library there).
//
// Goal: with 32 controllers connected and their tabs open, 8 of them
// answering after 50 ms, 8 after 20 ms and 4 silent (stalled), the
// interface thread is busy less than 3 % of the time (ticks, repaints and
// queued records) and no event-loop gap exceeds 30 ms, measured with a 5 ms
// precise probe timer; the same with a 1 MiB firmware download running to
// one of them. And Stop All: with 8 controllers answering after 50 ms and a
// silent one first in its order, every answering controller has its stops
// within 50 ms + 20 ms of the key press.
//
// Phases (each with both designs unless --design says otherwise):
//   load      32 controllers: 12 answering at once (their axes moving, so
//             the live fields change), 8 after 20 ms, 8 after 50 ms, 4
//             silent; every tab open, the last opened in front.
//   download  the same, with firmware downloads of a 1 MiB image to one of
//             the 50 ms controllers one after the other for the whole phase.
//   stopall   8 controllers answering after 50 ms, each a simulator of its
//             own whose request lines are time-stamped on a thread of their
//             own, and a silent one first in Stop All's order. The silent
//             one stops answering right after its latest record, so that a
//             stop (not a poll) meets the silence. Per controller: when its
//             first and its last stop reached it, and (workbench) when its
//             line reached the print dock.
//
//   bench_interfacethread [--seconds S] [--design both|workbench|earlier]
//                         [--phases load,download,stopall] [--rounds N] [--breakdown 0|1]
//
//   --seconds S     length of the load and download phases (default 30)
//   --rounds N      Stop All presses per design (default 5)
//   --breakdown 1   the held time by receiver class and event type
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "loopmeasure.h"
#include "mainwindow.h"
#include "largestfirmware.h"
#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tqd2810library.h"
#include "tqd2810view.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using loopmeasure::Clock;
using loopmeasure::MeasuringApplication;
using loopmeasure::Phase;

constexpr double kHeldGoalPercent = 3.0;
constexpr double kGapGoalMs = 30.0;
constexpr double kStopGoalMs = 50.0 + 20.0;
constexpr int kDownloadTarget = 20; // the first of the 50 ms controllers

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---------------------------------------------------------------- simulators

// A simulator whose printed lines are read and time-stamped on a thread of
// their own, so that the moment a request reached it is known whatever the
// interface thread is doing.
class TimedSimulator {
public:
    ~TimedSimulator()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            ::close(fd);
    }

    bool start(const QStringList &extraArgs)
    {
        int pipeFds[2];
        if (!state.isValid() || ::pipe(pipeFds) != 0)
            return false;
        QList<QByteArray> args{TQD_SIM_PATH, "--listen", "127.0.0.1:0", "--state", QFile::encodeName(state.path()),
                               "--log-requests"};
        for (const QString &arg : extraArgs)
            args << arg.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            const int devNull = ::open("/dev/null", O_RDONLY);
            ::dup2(devNull, STDIN_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        fd = pipeFds[0];
        if (pid < 0)
            return false;
        reader = std::thread([this] { readLines(); });
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < giveUp) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (listeningPort)
                    return true;
            }
            QThread::msleep(10);
        }
        return false;
    }

    quint16 port() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return listeningPort;
    }
    // When the first request line starting with `prefix` came at or after
    // `from`; none when there is none.
    std::optional<Clock::time_point> firstSince(const char *prefix, Clock::time_point from) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &line : lines)
            if (line.first >= from && line.second.rfind(prefix, 0) == 0)
                return line.first;
        return std::nullopt;
    }

private:
    void readLines()
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const Clock::time_point now = Clock::now();
            pending.append(buffer, std::size_t(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                std::lock_guard<std::mutex> lock(mutex);
                if (line.rfind("request ", 0) == 0)
                    lines.emplace_back(now, line.substr(8));
                else if (line.rfind("listening on ", 0) == 0)
                    listeningPort = quint16(std::stoi(line.substr(line.rfind(':') + 1)));
            }
        }
    }

    QTemporaryDir state;
    pid_t pid = -1;
    int fd = -1;
    std::thread reader;
    mutable std::mutex mutex;
    quint16 listeningPort = 0;
    std::vector<std::pair<Clock::time_point, std::string>> lines;
};

// ---------------------------------------------------------------- the window

// The window leaves its controllers open when it goes; the next set-up
// starts from none.
struct ClosesControllers {
    ~ClosesControllers()
    {
        TQD2810 controller;
        for (int id : TQD2810::deviceIdList())
            controller.close(id);
    }
};

void connectTo(MeasuringApplication &app, MainWindow &window, quint16 port)
{
    auto *top = window.findChild<QTreeWidget *>(QStringLiteral("Controller"))->topLevelItem(0);
    const int listed = top->childCount();
    CONNECT_DEVICE request;
    request.deviceType = DEVICE_TYPE_TQD2810;
    setIpText(request.ip, QStringLiteral("127.0.0.1"));
    request.port = port;
    window.slotOfCreateNewDeviceConnect(request);
    app.measure(5, [top, listed] { return top->childCount() > listed; });
}

// Opens every controller's tab, one every 50 ms as an operator would.
QList<TQD2810View *> openTabs(MeasuringApplication &app, MainWindow &window)
{
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QTreeWidgetItem *top = tree->topLevelItem(0);
    QList<TQD2810View *> views;
    for (int i = 0; i < top->childCount(); ++i) {
        emit tree->itemDoubleClicked(top->child(i), 0);
        app.measure(0.05);
    }
    auto *tabs = window.centralWidget()->findChild<QTabWidget *>();
    for (int i = 0; i < tabs->count(); ++i)
        views << qobject_cast<TQD2810View *>(tabs->widget(i));
    return views;
}

QTextDocument *printDock(MainWindow &window)
{
    return window.findChild<QDockWidget *>(QStringLiteral("debugMessageDock"))->findChild<QTextEdit *>()->document();
}

// Today's earlier design, emulated: each view polls its controller from a
// precise 200 ms timer on the interface thread, as its refresh did, with
// its back-off after a poll that met a silent controller; Stop All and
// downloads call the library there. The workbench's own pass is stopped.
class EarlierDesign {
public:
    explicit EarlierDesign(const QList<TQD2810View *> &views)
    {
        TQD2810::runFlag.storeRelease(0);
        for (TQD2810View *view : views) {
            timers.push_back(std::make_unique<QTimer>());
            QTimer *timer = timers.back().get();
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, view, [this, view] { refresh(view); });
            timer->start(TQD2810::PollPeriodMs);
            // Spread over the period, as the views were built one by one.
            QThread::usleep(unsigned(TQD2810::PollPeriodMs * 1000 / views.size()));
        }
    }

    static void stopAll(const QList<int> &ids)
    {
        for (int id : ids) {
            TQD2810_Stop_Auto_Run(id);
            for (int axis = 0; axis < 3; ++axis)
                TQD2810_Stop_Single_Axis(id, axis, 1);
        }
    }

private:
    void refresh(TQD2810View *view)
    {
        constexpr qint64 slowPollMs = 50;
        constexpr qint64 afterSlowPollMs = 20;
        if (slowPollEnded.isValid() && slowPollEnded.elapsed() < afterSlowPollMs)
            return;
        QElapsedTimer took;
        took.start();
        machine_status record{};
        const int result = TQD2810_Get_Machine_Status(view->deviceId, &record);
        if (took.elapsed() >= slowPollMs)
            slowPollEnded.restart();
        if (result > 0)
            view->refreshMachineData(record);
        else
            view->pollFailed(result);
    }

    std::vector<std::unique_ptr<QTimer>> timers;
    QElapsedTimer slowPollEnded;
};

// ---------------------------------------------------------------- load and download

struct LoadResult {
    Phase phase;
    // Records shown per second by the views of each group.
    std::map<QString, std::pair<double, double>> refreshHz; // group: mean, minimum
    int downloads = 0;
    double downloadMeanMs = 0;
};

QString groupOf(int id)
{
    if (id < 12)
        return QStringLiteral("answering at once");
    if (id < 20)
        return QStringLiteral("after 20 ms");
    if (id < 28)
        return QStringLiteral("after 50 ms");
    return QStringLiteral("silent");
}

bool runLoad(MeasuringApplication &app, bool earlier, bool downloading, double seconds, const QString &image,
             LoadResult &out)
{
    SimulatorProcess fast, slow20, slow50, silent;
    if (!fast.start() || !slow20.start({"--delay-ms", "20"}) || !slow50.start({"--delay-ms", "50"})
        || !silent.start())
        return false;
    const ClosesControllers closes;
    MainWindow window;
    window.resize(1366, 740);
    window.show();
    app.measure(1);
    const std::pair<SimulatorProcess *, int> groups[] = {{&fast, 12}, {&slow20, 8}, {&slow50, 8}, {&silent, 4}};
    for (const auto &group : groups)
        for (int i = 0; i < group.second; ++i)
            connectTo(app, window, group.first->port());
    if (TQD2810::deviceIdList().size() != 32)
        return false;
    const QList<TQD2810View *> views = openTabs(app, window);
    if (views.size() != 32)
        return false;
    // The controllers behind the first tab move for the whole phase.
    for (int axis = 0; axis < 3; ++axis)
        TQD2810_Jog_Single_Axis(0, axis, 900.0f, float(900.0 / (seconds + 20)), 200.0f, 200.0f, 2);
    silent.sendLine("stall on");
    std::unique_ptr<EarlierDesign> emulation;
    if (earlier)
        emulation = std::make_unique<EarlierDesign>(views);
    app.measure(3); // the silent links found silent, the first lists and rows shown

    std::vector<int> records(views.size());
    for (int i = 0; i < views.size(); ++i)
        QObject::connect(views[i], &TQD2810View::status, views[i], [&records, i](const QString &, int link) {
            if (link)
                ++records[std::size_t(i)];
        });

    // Downloads one after the other to one controller, through its view
    // (the workbench) or by calling the library on the interface thread.
    QElapsedTimer downloadTime;
    double downloadTotalMs = 0;
    bool downloadsOn = downloading;
    TQD2810View *target = views[kDownloadTarget];
    std::function<void()> nextDownload;
    if (earlier) {
        nextDownload = [&] {
            if (!downloadsOn)
                return;
            downloadTime.start();
            TQD2810_Download_File(kDownloadTarget, QFile::encodeName(image).constData(), TQD_FILE_FIRMWARE);
            downloadTotalMs += double(downloadTime.elapsed());
            ++out.downloads;
            QTimer::singleShot(0, &window, nextDownload);
        };
    } else {
        TQD2810View::firmwareFileDialog = [image](QWidget *, const QString &, const QString &) { return image; };
        TQD2810View::askFirmwareUpdate = [](QWidget *, const QString &, const QString &) { return true; };
        QObject::connect(target, &TQD2810View::debugMessage, target, [&](const QString &text) {
            if (!text.contains(QStringLiteral("Update")))
                return;
            downloadTotalMs += double(downloadTime.elapsed());
            ++out.downloads;
            QTimer::singleShot(0, &window, nextDownload);
        });
        nextDownload = [&] {
            if (!downloadsOn)
                return;
            downloadTime.start();
            target->findChild<QPushButton *>(QStringLiteral("pbUpdate"))->click();
        };
    }
    if (downloading)
        QTimer::singleShot(0, &window, nextDownload);

    std::fill(records.begin(), records.end(), 0);
    out.phase = app.measure(seconds);
    downloadsOn = false;
    out.downloadMeanMs = out.downloads ? downloadTotalMs / out.downloads : 0;
    for (int i = 0; i < views.size(); ++i) {
        const double hz = records[std::size_t(i)] / (out.phase.wallMs / 1000.0);
        auto &group = out.refreshHz[groupOf(views[i]->deviceId)];
        group.first += hz / (i < 12 ? 12 : i < 28 ? 8 : 4);
        group.second = group.second == 0 ? hz : std::min(group.second, hz);
    }
    emulation.reset();
    app.measure(1.5); // a download under way ends before the window goes
    for (int axis = 0; axis < 3; ++axis)
        TQD2810_Stop_Single_Axis(0, axis, 1);
    return true;
}

void printLoad(const char *design, const LoadResult &result)
{
    const Phase &p = result.phase;
    const bool met = p.heldPercent() < kHeldGoalPercent && p.worstGapMs() <= kGapGoalMs;
    std::printf("  %-10s %6.1f s  held %6.2f %%  worst gap %7.1f ms  p99 %5.1f ms  gaps>30ms %4d  longest event "
                "%6.1f ms  load %5.2f  %s\n",
                design, p.wallMs / 1e3, p.heldPercent(), p.worstGapMs(), p.gapQuantileMs(0.99), p.gapsOver(30),
                p.longestEventMs, p.load, met ? "goal met" : "goal MISSED");
    std::printf("  %-10s live refresh per view:", "");
    for (const auto &group : result.refreshHz)
        std::printf("  %s %.2f Hz (lowest %.2f)", qPrintable(group.first), group.second.first, group.second.second);
    std::printf("\n");
    if (result.downloads)
        std::printf("  %-10s %d downloads of 1 MiB, %.0f ms each on average\n", "", result.downloads,
                    result.downloadMeanMs);
    std::vector<std::pair<double, std::string>> kinds;
    for (const auto &kind : p.heldByKindMs)
        kinds.emplace_back(kind.second, kind.first);
    std::sort(kinds.rbegin(), kinds.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(kinds.size(), 8); ++i)
        std::printf("  %-10s   %-40s %8.1f ms (%.2f %%)\n", "", kinds[i].second.c_str(), kinds[i].first,
                    100.0 * kinds[i].first / p.wallMs);
}

// ---------------------------------------------------------------- Stop All

struct StopTimes {
    std::vector<double> firstMs, lastMs, lineMs; // per answering controller
    double silentLineMs = -1;
};

bool runStopAll(MeasuringApplication &app, bool earlier, int rounds, std::vector<StopTimes> &out)
{
    SimulatorProcess silent;
    if (!silent.start())
        return false;
    std::vector<std::unique_ptr<TimedSimulator>> answering;
    for (int i = 0; i < 8; ++i) {
        answering.push_back(std::make_unique<TimedSimulator>());
        if (!answering.back()->start({"--delay-ms", "50"}))
            return false;
    }
    const ClosesControllers closes;
    MainWindow window;
    window.show();
    app.measure(1);
    connectTo(app, window, silent.port()); // id 0: first in Stop All's order
    for (const auto &sim : answering)
        connectTo(app, window, sim->port());
    if (TQD2810::deviceIdList().size() != 9)
        return false;
    const QList<TQD2810View *> views = openTabs(app, window);
    std::unique_ptr<EarlierDesign> emulation;
    if (earlier)
        emulation = std::make_unique<EarlierDesign>(views);
    app.measure(1);
    QTextDocument *log = printDock(window);

    for (int round = 0; round < rounds; ++round) {
        // Right after the silent controller's latest record its next call
        // is ours, not a poll's.
        bool recordCame = false;
        const auto record = QObject::connect(views[0], &TQD2810View::status, [&recordCame] { recordCame = true; });
        app.measure(2, [&recordCame] { return recordCame; });
        QObject::disconnect(record);
        const int outputBefore = silent.output().size();
        silent.sendLine("stall on");
        silent.waitForOutput("stall on: ", 2000, outputBefore);

        StopTimes times;
        std::map<int, double> lines;
        Clock::time_point pressed;
        const auto connection = QObject::connect(log, &QTextDocument::blockCountChanged, [&] {
            // Stop All's own lines, not a view's (an owed stop, a lost link).
            const QString text = log->lastBlock().text();
            if (!text.contains(QLatin1String("Stop All: ")))
                return;
            for (int id = 0; id < 9; ++id)
                if (text.contains(QStringLiteral("TQD2810-%1:").arg(id)))
                    lines[id] = msBetween(pressed, Clock::now());
        });
        pressed = Clock::now();
        if (earlier)
            EarlierDesign::stopAll(TQD2810::deviceIdList());
        else
            window.stopAllControllers();
        app.measure(3, [&] {
            return earlier ? true : lines.size() == 9;
        });
        QObject::disconnect(connection);
        for (int i = 0; i < 8; ++i) {
            // Its four stops (the program's, X, Y, Z) may arrive in any
            // order: the first and the last of them to arrive (-1 when one
            // never came).
            std::vector<double> arrivals;
            for (const char *stop : {"stop-auto", "stop axis=0", "stop axis=1", "stop axis=2"}) {
                const auto at = answering[std::size_t(i)]->firstSince(stop, pressed);
                arrivals.push_back(at ? msBetween(pressed, *at) : -1);
            }
            const bool allCame = std::none_of(arrivals.begin(), arrivals.end(), [](double ms) { return ms < 0; });
            times.firstMs.push_back(allCame ? *std::min_element(arrivals.begin(), arrivals.end()) : -1);
            times.lastMs.push_back(allCame ? *std::max_element(arrivals.begin(), arrivals.end()) : -1);
            times.lineMs.push_back(lines.count(i + 1) ? lines[i + 1] : -1);
        }
        times.silentLineMs = lines.count(0) ? lines[0] : -1;
        out.push_back(times);

        silent.sendLine("stall off");
        app.measure(4, [&] { return !views[0]->isLinkLost(); });
        app.measure(0.5);
    }
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printStopAll(const char *design, const std::vector<StopTimes> &rounds)
{
    std::printf("  %s, median over %zu presses (ms after the press):\n", design, rounds.size());
    std::printf("    %-12s %12s %12s %12s\n", "controller", "first stop", "last stop", "its line");
    double worstLast = 0;
    for (int i = 0; i < 8; ++i) {
        std::vector<double> first, last, line;
        for (const StopTimes &round : rounds) {
            first.push_back(round.firstMs[std::size_t(i)]);
            last.push_back(round.lastMs[std::size_t(i)]);
            line.push_back(round.lineMs[std::size_t(i)]);
        }
        worstLast = std::max(worstLast, *std::max_element(last.begin(), last.end()));
        std::printf("    TQD2810-%-4d %12.1f %12.1f %12.1f\n", i + 1, median(first), median(last), median(line));
    }
    std::vector<double> silentLine;
    double worstFirst = 0;
    for (const StopTimes &round : rounds) {
        silentLine.push_back(round.silentLineMs);
        worstFirst = std::max(worstFirst, *std::max_element(round.firstMs.begin(), round.firstMs.end()));
    }
    std::printf("    %-12s %12s %12s %12.1f\n", "TQD2810-0", "silent", "silent", median(silentLine));
    // A press meets the goal when every answering controller had all four
    // of its stops in time (a stop that never came misses it).
    const auto pressMet = [](const StopTimes &round) {
        return std::all_of(round.lastMs.begin(), round.lastMs.end(),
                           [](double ms) { return ms >= 0 && ms <= kStopGoalMs; });
    };
    const auto met = std::count_if(rounds.begin(), rounds.end(), pressMet);
    std::printf("    worst over every press: first stop %.1f ms, last stop %.1f ms; every stop within %.0f ms in %ld "
                "of %zu presses: %s\n",
                worstFirst, worstLast, kStopGoalMs, long(met), rounds.size(),
                std::size_t(met) == rounds.size() ? "met" : "MISSED");
}

// ---------------------------------------------------------------- main

struct Options {
    double seconds = 30;
    bool workbench = true;
    bool earlier = true;
    QStringList phases{"load", "download", "stopall"};
    int rounds = 5;
    bool breakdown = false;
};

bool parseOptions(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; i += 2) {
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value)
            return false;
        if (!std::strcmp(argv[i], "--seconds")) {
            options.seconds = std::atof(value);
        } else if (!std::strcmp(argv[i], "--rounds")) {
            options.rounds = std::atoi(value);
        } else if (!std::strcmp(argv[i], "--phases")) {
            options.phases = QString::fromLatin1(value).split(QLatin1Char(','));
        } else if (!std::strcmp(argv[i], "--breakdown")) {
            options.breakdown = std::atoi(value) != 0;
        } else if (!std::strcmp(argv[i], "--design")) {
            options.workbench = std::strcmp(value, "earlier") != 0;
            options.earlier = std::strcmp(value, "workbench") != 0;
        } else {
            return false;
        }
    }
    return options.seconds > 0 && options.rounds > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_interfacethread [--seconds S] [--design both|workbench|earlier] "
                             "[--phases load,download,stopall] [--rounds N]\n");
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    MeasuringApplication app(argc, argv);
    app.breakdown = options.breakdown;
    QTemporaryDir files;
    const QString image = largestFirmwareImage(files.path());
    if (image.isEmpty()) {
        std::fprintf(stderr, "could not make the firmware image\n");
        return 1;
    }
    std::printf("platform %s; goal: held < %.0f %% and no gap over %.0f ms with 32 controllers (12 at once, 8 "
                "after 20 ms, 8 after 50 ms, 4 silent), also while 1 MiB firmware downloads run; Stop All: the "
                "answering controllers' stops within %.0f ms\n",
                qPrintable(QGuiApplication::platformName()), kHeldGoalPercent, kGapGoalMs, kStopGoalMs);

    QList<std::pair<const char *, bool>> designs;
    if (options.workbench)
        designs.append({"workbench", false});
    if (options.earlier)
        designs.append({"earlier", true});
    bool met = true;
    for (const bool download : {false, true}) {
        if (!options.phases.contains(download ? "download" : "load"))
            continue;
        std::printf("\n%s\n", download ? "32 controllers, tabs open, 1 MiB firmware downloads to one of them"
                                       : "32 controllers, tabs open");
        for (const auto &design : designs) {
            LoadResult result;
            if (!runLoad(app, design.second, download, options.seconds, image, result)) {
                std::fprintf(stderr, "the %s set-up failed\n", design.first);
                return 1;
            }
            printLoad(design.first, result);
            if (!design.second)
                met = met && result.phase.heldPercent() < kHeldGoalPercent
                      && result.phase.worstGapMs() <= kGapGoalMs;
        }
    }
    if (options.phases.contains("stopall")) {
        std::printf("\nStop All: 8 controllers answering after 50 ms, a silent one first in the order\n");
        for (const auto &design : designs) {
            std::vector<StopTimes> rounds;
            if (!runStopAll(app, design.second, options.rounds, rounds)) {
                std::fprintf(stderr, "the %s Stop All set-up failed\n", design.first);
                return 1;
            }
            printStopAll(design.first, rounds);
        }
    }
    std::printf("\nload goals %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
