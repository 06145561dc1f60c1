// Trying a compiled program on the controller model before it moves a
// machine: a fresh simulated controller (nothing stored, nothing persisted)
// starts from a given state and runs the program on its virtual clock until
// the program ends, the time limit is reached or the caller cancels. The
// result holds what an operator wants to see before the real run: the tool
// path, the outputs switched, where the axes end, how long it takes and how
// the program ends. No widgets, no threads: DryRunJob runs it off the
// user-interface thread.
#ifndef DRYRUN_H
#define DRYRUN_H

#include "tqd2810library.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

// Where the dry run starts: positions, homed axes, inputs and, when known,
// the controller's parameter set (soft limits, homing time limits).
struct DryRunStart {
    std::array<float, 3> positions{};
    std::array<bool, 3> homed{};
    std::array<bool, 4> inputs{}; // true: input active
    std::optional<device_para> para;

    // The state a controller reported: positions, homed axes and inputs
    // (reported active-low).
    static DryRunStart fromStatus(const machine_status &status);
};

struct DryRunPoint {
    double time;
    std::array<float, 3> position;
};

struct DryRunOutputSwitch {
    double time;
    int output;
    bool on;
};

struct DryRunResult {
    enum class Ending {
        EndOfProgram, // ran past its last row
        Exit,         // an Exit row ended it
        Error,        // the controller stopped it with an error
        TimeLimit,    // still running when the time limit was reached
        Cancelled,    // cancelled by the caller
        Refused,      // the controller model did not take the program
    };
    enum class Wait { None, Time, AxesDone, AxesHomed, AllAxesDone };

    Ending ending = Ending::Cancelled;
    // The controller's reason for an error ("row 4 (Jump): row 12 is outside
    // the program (rows 0 to 7)"), or why the program was refused.
    QString error;
    // The row of the Exit or the error; at the time limit the row the
    // program waits at or runs; -1 when there is none.
    int row = -1;
    // At the time limit: what the program waits for, and the lowest and
    // highest row it ran in its last simulated second (-1: it ran none).
    Wait wait = Wait::None;
    int loopFirst = -1;
    int loopLast = -1;
    int rowCount = 0;
    // Whether the parameter set given with the start state was taken (false
    // when none was given or the controller refused it: factory values).
    bool paraApplied = false;
    // Simulated seconds from the first row to the program's end (to the
    // moment the run stopped when it did not end).
    double runTime = 0;
    // Simulated seconds until the motions the program started came to rest
    // (they run on after Exit); at least runTime.
    double settledTime = 0;
    // Axes still moving or paused when the run stopped.
    bool stillMoving = false;
    std::array<float, 3> finalPositions{};
    // The first DryRun::MaxOutputSwitches switches, and how many followed.
    QVector<DryRunOutputSwitch> outputs;
    long long outputsNotKept = 0;
    // Sampled positions, thinned out evenly so that the path stays below
    // DryRun::MaxPathPoints points; first and last positions always included.
    QVector<DryRunPoint> path;
};

class DryRun {
public:
    // One hour of machine time.
    static constexpr double DefaultTimeLimit = 3600.0;
    // The clock advances in the simulator server's ticks (5 ms).
    static constexpr double TickSeconds = 0.005;
    static constexpr int MaxPathPoints = 8192;
    static constexpr int MaxOutputSwitches = 1000;

    // Called now and then with the simulated seconds done so far.
    using Progress = std::function<void(double simulatedSeconds)>;

    // Runs the compiled program from the start state. cancel, when given, is
    // checked at every tick.
    static DryRunResult run(const QByteArray &program, const DryRunStart &start,
                            double timeLimit = DefaultTimeLimit, const std::atomic_bool *cancel = nullptr,
                            const Progress &progress = {});

    // One line saying how the run ended, for the operator.
    static QString endingText(const DryRunResult &result, const QByteArray &program);
    // A span of simulated time as the operator reads it ("6.301 s", "1:02:03.5").
    static QString durationText(double seconds);
    // The command code of a row of compiled bytes; 0 outside the program.
    static uint16_t codeAt(const QByteArray &program, int row);
};

#endif
