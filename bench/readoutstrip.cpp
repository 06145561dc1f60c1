// The operator's readout strip against the live fields it mirrors. Goal: a
// status record costs the user-interface thread no more in the strip than in
// the six position and speed fields, and nothing while the strip is hidden.
//
// One window holds the six read-only fields of an operation view (general
// format, as the view fills them) and a readout strip. For every record of
// a sequence in which all three axes move (so every number changes, and an
// axis's state word changes now and then) it measures, each with the
// repaint it causes (the posted events handled until the loop is idle):
//   fields   the six fields set from the record
//   strip    the strip handed the record
//   hidden   the strip handed the record while hidden
// Records are spaced as a view's polls come with 16 controllers (12.5 ms),
// so that each update finds its caches as a real one does, and the phases
// take turns record by record so that a busy machine slows them alike.
//
//   bench_readoutstrip [--records N] [--spacing-ms T]
//
//   --records N     records per phase (default 400)
//   --spacing-ms T  pause before each measured update (default 12.5)
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "readoutstrip.h"
#include "viewvalues.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

// Record i of three axes moving back and forth at different speeds; every
// 40th record an axis changes between moving, paused and at rest.
machine_status record(int i)
{
    machine_status info{};
    info.machine_run_status = TQD_RUN_MANUAL;
    for (int axis = 0; axis < 3; ++axis) {
        const float speed = 12.5f * float(axis + 1);
        info.real_pos[axis] = float(-400 + (i * (axis + 3)) % 900) + 0.001f * float(i % 1000);
        info.real_speed[axis] = (i / 50) % 2 ? speed : -speed;
        const int phase = (i / 40 + axis) % 3;
        info.axis_status[axis] = TQD_AXIS_NOT_HOMED | TQD_AXIS_LIMIT_N_CLEAR | TQD_AXIS_LIMIT_P_CLEAR
                                 | (phase == 0 ? TQD_AXIS_RUNNING : phase == 1 ? TQD_AXIS_PAUSED : TQD_AXIS_STOPPED);
    }
    return info;
}

template <typename Update> double measure(Update update, int spacingUs)
{
    QThread::usleep(spacingUs);
    const Clock::time_point start = Clock::now();
    update();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return microsecondsSince(start);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int records = 400;
    double spacingMs = 12.5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--records"))
            records = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--spacing-ms"))
            spacingMs = std::max(0.0, std::atof(argv[i + 1]));
    }
    const int spacingUs = int(spacingMs * 1000);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *strip = new ReadoutStrip;
    column->addWidget(strip);
    auto *grid = new QGridLayout;
    std::array<QLineEdit *, 6> fields{};
    for (int i = 0; i < 6; ++i) {
        fields[i] = new QLineEdit;
        fields[i]->setReadOnly(true);
        grid->addWidget(fields[i], i % 3, i / 3);
    }
    column->addLayout(grid);
    window.resize(1000, 300);
    window.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    std::vector<double> fieldTimes, stripTimes, hiddenTimes;
    for (int i = 0; i < records; ++i) {
        const machine_status info = record(i);
        fieldTimes.push_back(measure(
            [&] {
                for (int axis = 0; axis < 3; ++axis) {
                    fields[axis]->setText(viewvalues::numberText(info.real_pos[axis]));
                    fields[3 + axis]->setText(viewvalues::numberText(info.real_speed[axis]));
                }
            },
            spacingUs));
        stripTimes.push_back(measure([&] { strip->showRecord(info); }, spacingUs));
    }
    strip->hide();
    QCoreApplication::processEvents();
    for (int i = 0; i < records; ++i) {
        const machine_status info = record(records + i);
        hiddenTimes.push_back(measure([&] { strip->showRecord(info); }, spacingUs));
    }
    const Clock::time_point shown = Clock::now();
    strip->show();
    QCoreApplication::processEvents();
    const double catchUp = microsecondsSince(shown);

    std::printf("readout strip against the six fields it mirrors, %d records each, %.1f ms apart, %s\n", records,
                spacingMs, qPrintable(QGuiApplication::platformName()));
    std::printf("%-34s %10s %10s\n", "per record, with its repaint", "median us", "mean us");
    std::printf("%-34s %10.1f %10.1f\n", "six live fields", median(fieldTimes), mean(fieldTimes));
    std::printf("%-34s %10.1f %10.1f\n", "readout strip, shown", median(stripTimes), mean(stripTimes));
    std::printf("%-34s %10.1f %10.1f\n", "readout strip, hidden", median(hiddenTimes), mean(hiddenTimes));
    std::printf("%-34s %10.1f\n", "hidden strip shown again (once)", catchUp);
    const double ratio = median(stripTimes) / median(fieldTimes);
    const bool met = ratio <= 1.0;
    std::printf("ratio strip / fields (median): %.2f; goal <= 1: %s\n", ratio, met ? "met" : "missed");
    return met ? 0 : 2;
}
