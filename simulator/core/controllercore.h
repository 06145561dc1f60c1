// The simulated TQD2810 controller: three axes, four inputs and outputs, the
// parameter set, stored programs and firmware. It runs on a virtual clock:
// nothing moves until advance() is called, so tests step it directly and the
// server drives it from the real clock.
//
// Every operation returns TQD_OK or a negative TQD_ERR_* code, exactly what
// the library hands back to its caller.
#ifndef SIM_CONTROLLERCORE_H
#define SIM_CONTROLLERCORE_H

#include "tqd2810api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class FlashStore;

class ControllerCore {
public:
    // store may be null: then nothing is persisted (flash lives in memory).
    explicit ControllerCore(std::shared_ptr<FlashStore> store = nullptr);
    ~ControllerCore();
    ControllerCore(const ControllerCore &) = delete;
    ControllerCore &operator=(const ControllerCore &) = delete;

    // Virtual clock.
    void advance(double seconds);
    double now() const;
    // Advances like advance() but returns early, after the step in which an
    // axis began to move or the program ended; returns the seconds advanced.
    // Lets a caller that watches the motion take long strides while nothing
    // moves.
    double advanceWhileStill(double seconds);
    // Skipping ahead (off by default): a loop that comes round within a step
    // is not run round by round (see ProgramInterpreter); while nothing
    // moves and a program runs, the clock goes straight to the end of a
    // Sleep, and once the state at a step comes round again (the program,
    // its outputs and the axes alike, or alike but for Cycle counters that
    // went down), the rounds that follow are not stepped through: their
    // outputs are reported, their rows counted as run, and the state is set
    // to where they end. What the program does is the same either way, far
    // faster for a program that loops.
    void setSkipAhead(bool on);
    // What skipping ahead spared so far: steps not stepped through, rows not
    // run.
    struct Skipped {
        long long steps = 0;
        long long rows = 0;
    };
    Skipped skipped() const;

    // Status and identity.
    machine_status status() const;
    uint32_t firmwareVersion() const;
    uint32_t serialNumber() const;

    // Parameter set (stored whole).
    device_para para() const;
    int setPara(const device_para &para);

    // Manual motion (refused with TQD_ERR_PROGRAM_RUNNING while a program
    // runs, except stop, pause and resume).
    int jog(int axis, float position, float speed, float acc, float dec, int mode);
    int home(int axis, float speed, float acc, float fall, int direction);
    int stop(int axis, int mode);
    int pause(int axis);   // 0..2, or 7 for the interpolated move
    int resume(int axis);
    int line2(int mask, float end1, float end2, float speed, float acc, float dec);
    int line3(int mask, float x, float y, float z, float speed, float acc, float dec);
    int arc2(int mask, float end1, float end2, float centre1, float centre2, float radius, float speed,
             float acc, float dec, int direction);
    // 1 when the axis stands still, 0 while it moves.
    int checkAxisStopped(int axis) const;

    // I/O. Inputs are set by the operator of the simulator (or a test);
    // active means the bit in input_status is clear.
    int setOutput(int output, int level);
    bool output(int output) const;
    void setInput(int input, bool active);

    // Stored programs and firmware.
    int storeProgram(const std::string &name, const std::vector<uint8_t> &data);
    int deleteProgram(const std::string &name);
    std::vector<std::string> programNames() const;
    int updateFirmware(const std::vector<uint8_t> &image);

    // Program interpreter.
    int startProgram(const std::string &name);
    int stopProgram();
    bool programRunning() const;
    // Why the last program ended (empty when it ended normally or by stop).
    std::string lastProgramError() const;
    // Receives one line for every notable event (program errors, firmware
    // updates); the server prints them.
    void setLogger(std::function<void(const std::string &)> logger);

    // How the last program ended, or that it still runs.
    enum class ProgramEnd { NeverStarted, Running, RanPastLastRow, Exit, Error, Stopped };
    ProgramEnd programEnd() const;
    // The row the running program waits at or runs next; after its end the
    // row of its Exit or error (the row count when it ran past its last
    // row). -1 before the first program.
    long long programRow() const;
    // What the running program waits for (None when it does not wait).
    enum class ProgramWait { None, Time, AxesDone, AxesHomed, AllAxesDone };
    ProgramWait programWait() const;
    // The lowest and highest row the program ran since forgetProgramRowsRun()
    // (or its start); false when it ran none.
    bool programRowsRun(long long &first, long long &last) const;
    void forgetProgramRowsRun();
    // Simulated seconds from the step in which the last program ran its
    // first row to the step in which it ended (to now while it runs); 0
    // before the first program.
    double programRunTime() const;
    // Receives every output that a program row switches, with the time of
    // the step that switched it.
    void setOutputObserver(std::function<void(int output, bool on, double time)> observer);
    // Puts an axis without a motion at a position, homed or not, without
    // moving it (for trying programs from a given state). False for an axis
    // out of range or one that has a motion.
    bool placeAxis(int axis, double position, bool homed);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim

#endif
