// The user-interface thread with controllers that stop answering: the real
// main window, N controllers (1 and 4 by default), each with its tab open
// and its view polling every 200 ms. Goal: in every phase the thread is held
// less than 10 % of the wall time and no event-loop gap exceeds 150 ms.
//
// Phases, for each N (each controller is a simulator of its own):
//   1. connecting: N connects confirmed at once to a loopback listener that
//      accepts connections and never answers the greeting (a plain socket
//      that is never read); measured until all N have failed.
//   2. healthy: the N controllers connected, their tabs open (reference).
//   3. stalled: the controllers stop answering ("stall on") one after the
//      other; the connections stay open, new ones are accepted and never
//      greeted.
//   4. stalled, all at once (N > 1): all of them in the same moment, as when
//      the switch between them and the workbench dies.
//   5. unreachable: the simulators are killed; connections are refused.
//
// Held time: the outermost events the thread handles (timers, sockets,
// repaints, posted calls), timed in notify(). Gaps: a precise 5 ms probe
// timer; a gap is the time between two of its ticks, so a gap of G ms means
// the loop could not turn for about G - 5 ms.
//
//   bench_stalledlinks [--seconds S] [--controllers N[,N...]] [--tab-spacing-ms T]
//
//   --seconds S          length of phases 2 to 4 (default 10)
//   --controllers LIST   controller counts to run (default 1,4; at most 16 each)
//   --stall-spacing-ms T phase 3 stalls one controller every T ms (default 500)
//   --tab-spacing-ms T   the tabs are opened one every T ms, as an operator
//                        double-clicks them one by one (default 50); 0 opens
//                        them all at once, so the views' polls fall due
//                        together and their first timeouts come back to back
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "connectdevice.h"
#include "loopmeasure.h"
#include "mainwindow.h"
#include "simulatorprocess.h"
#include "tqd2810library.h"
#include "tqd2810view.h"

#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using loopmeasure::MeasuringApplication;
using loopmeasure::Phase;

constexpr double kHeldGoalPercent = 10.0;
constexpr double kGapGoalMs = 150.0;
constexpr int kProbeMs = loopmeasure::ProbeMs;

bool meetsGoal(const Phase &phase)
{
    return phase.heldPercent() < kHeldGoalPercent && phase.worstGapMs() <= kGapGoalMs;
}

// A loopback port where connections are accepted by the kernel and never
// read or answered.
class SilentListener {
public:
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

void confirmConnect(MainWindow &window, quint16 port)
{
    CONNECT_DEVICE request;
    request.deviceType = DEVICE_TYPE_TQD2810;
    setIpText(request.ip, QStringLiteral("127.0.0.1"));
    request.port = port;
    window.slotOfCreateNewDeviceConnect(request);
}

// Lines of the print dock that end a connect, made or refused.
int connectLines(MainWindow &window)
{
    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("debugMessageDock"));
    auto *log = dock ? dock->findChild<QTextEdit *>() : nullptr;
    if (!log)
        return 0;
    const QString text = log->toPlainText();
    return text.count(QStringLiteral("Connect Success")) + text.count(QStringLiteral("Connect Fail"));
}

// Opens every controller's tab with a double click on its tree item, one
// every spacingMs (0: all in one go, so that the views' 200 ms timers tick
// together).
int openTabs(MeasuringApplication &app, MainWindow &window, int spacingMs)
{
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return 0;
    for (int i = 0; i < top->childCount(); ++i) {
        if (i > 0 && spacingMs > 0)
            app.measure(spacingMs / 1000.0);
        emit tree->itemDoubleClicked(top->child(i), 0);
    }
    auto *tabs = window.centralWidget()->findChild<QTabWidget *>();
    return tabs ? tabs->count() : 0;
}

void printPhase(const char *name, const Phase &phase)
{
    std::printf("  %-20s %7.2f s  %6.2f %%  %8.1f ms  %7.1f ms  %7.1f ms  %5d  %8.1f ms  %5.2f  %s\n", name,
                phase.wallMs / 1e3, phase.heldPercent(), phase.worstGapMs(), phase.gapQuantileMs(0.99),
                phase.gapQuantileMs(0.5), phase.gapsOver(50), phase.longestEventMs, phase.load,
                meetsGoal(phase) ? "met" : "MISSED");
}

struct Options {
    double seconds = 10;
    std::vector<int> counts{1, 4};
    int tabSpacingMs = 50;
    int stallSpacingMs = 500;
};

bool parseOptions(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; i += 2) {
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value)
            return false;
        if (!std::strcmp(argv[i], "--seconds")) {
            options.seconds = std::atof(value);
        } else if (!std::strcmp(argv[i], "--stall-spacing-ms")) {
            options.stallSpacingMs = std::atoi(value);
        } else if (!std::strcmp(argv[i], "--tab-spacing-ms")) {
            options.tabSpacingMs = std::atoi(value);
        } else if (!std::strcmp(argv[i], "--controllers")) {
            options.counts.clear();
            for (const QString &part : QString::fromLatin1(value).split(QLatin1Char(',')))
                options.counts.push_back(part.toInt());
        } else {
            return false;
        }
    }
    return options.seconds > 0 && !options.counts.empty() && options.tabSpacingMs >= 0 && options.stallSpacingMs >= 0
           && std::all_of(options.counts.begin(), options.counts.end(), [](int n) { return n > 0 && n <= 16; });
}

// One round with n controllers; false when the set-up failed.
bool runRound(MeasuringApplication &app, int n, const Options &options, bool &allMet)
{
    std::printf("\n%d controller%s\n", n, n == 1 ? "" : "s");
    std::printf("  %-20s %9s  %8s  %11s  %10s  %10s  %5s  %11s  %5s  %s\n", "phase", "wall", "held", "worst gap",
                "p99 gap", "p50 gap", ">50ms", "longest ev.", "load", "goal");
    auto report = [&allMet](const char *name, const Phase &phase) {
        printPhase(name, phase);
        allMet = allMet && meetsGoal(phase);
    };

    MainWindow window;
    window.show();
    app.measure(1); // the window's first layout and paint

    // 1. Connecting to controllers that never answer the greeting.
    {
        SilentListener silent;
        if (!silent.port())
            return false;
        for (int i = 0; i < n; ++i)
            confirmConnect(window, silent.port());
        const Phase connecting = app.measure(10, [&window, n] { return connectLines(window) >= n; });
        if (connectLines(window) < n) {
            std::fprintf(stderr, "the connects to the silent listener did not end\n");
            return false;
        }
        report("connecting", connecting);
    }

    // 2. Healthy controllers, one simulator each, tabs open.
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    const int before = connectLines(window);
    for (int i = 0; i < n; ++i) {
        simulators.push_back(std::make_unique<SimulatorProcess>());
        if (!simulators.back()->start()) {
            std::fprintf(stderr, "simulator did not start: %s\n", simulators.back()->output().constData());
            return false;
        }
        confirmConnect(window, simulators.back()->port());
        app.measure(5, [&window, before, i] { return connectLines(window) >= before + i + 1; });
    }
    if (openTabs(app, window, options.tabSpacingMs) != n) {
        std::fprintf(stderr, "not every controller connected\n");
        return false;
    }
    app.measure(1); // tabs settle
    report("healthy", app.measure(options.seconds));

    auto stallAll = [&simulators](bool on) {
        for (auto &simulator : simulators)
            simulator->sendLine(on ? "stall on" : "stall off");
    };

    // 3. The controllers stop answering one after the other; connections
    //    stay open, new ones are accepted and never greeted.
    for (int i = 0; i < n; ++i) {
        SimulatorProcess *simulator = simulators[std::size_t(i)].get();
        QTimer::singleShot(i * options.stallSpacingMs, &app, [simulator] { simulator->sendLine("stall on"); });
    }
    report("stalled", app.measure(options.seconds));
    stallAll(false);
    app.measure(2.5); // the links come back

    // 4. All stop answering at the same moment (a switch that dies).
    if (n > 1) {
        stallAll(true);
        report("stalled, all at once", app.measure(options.seconds));
        stallAll(false);
        app.measure(2.5);
    }

    // 5. The controllers are gone: connections are refused.
    for (auto &simulator : simulators)
        simulator->kill();
    report("unreachable", app.measure(options.seconds));

    for (int id = 0; id < 2 * n; ++id)
        TQD2810_Close_Device(id);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_stalledlinks [--seconds S] [--controllers N[,N...]] [--tab-spacing-ms T] "
                     "[--stall-spacing-ms T]\n");
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    MeasuringApplication app(argc, argv);

    std::printf("UI thread with stalled or unreachable controllers; goal: held < %.0f %% and worst gap <= %.0f ms "
                "in every phase (probe timer %d ms; gaps are between its ticks; tabs opened %d ms apart)\n",
                kHeldGoalPercent, kGapGoalMs, kProbeMs, options.tabSpacingMs);
    bool allMet = true;
    for (const int n : options.counts)
        if (!runRound(app, n, options, allMet))
            return 1;
    std::printf("\ngoal %s\n", allMet ? "met in every phase" : "MISSED in at least one phase");
    return allMet ? 0 : 1;
}
