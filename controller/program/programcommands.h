// The commands of motion programs: the one table that the workbench's
// catalogue, compiler and compile warnings, the simulator's program decoder
// and interpreter, and the tests' program writer all read.
//
// Rows stand in the order of the workbench's command chooser, which is not
// the code order. Each row gives the 16-bit command code, the name (English,
// marked for the translation catalogue), and for each of the four parameters
// the kind the compiler encodes it as, whether it may be left empty, and
// which one (if any) holds a row target. docs/program-commands.md describes
// what each command does on the controller.
//
// No Qt here: the simulator's core includes this file as well. The names are
// marked with QT_TRANSLATE_NOOP so that lupdate finds them; without Qt the
// mark is defined locally as the plain text and taken back at the end.
#ifndef TQD_PROGRAMCOMMANDS_H
#define TQD_PROGRAMCOMMANDS_H

#include <array>
#include <cstdint>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, text) text
#define TQD_PROGRAMCOMMANDS_LOCAL_NOOP
#endif

namespace tqd::program {

// Command codes. The high byte groups them: 0x01 parameter sets, 0x02 axis
// motion and its waits, 0x03 timing and program flow, 0x04 outputs.
enum Code : uint16_t {
    NoCommand = 0x0000,
    SetLinePara = 0x0101,
    SetArcPara = 0x0102,
    SetSinglePara = 0x0103,
    SetHomePara = 0x0104,
    StartSingleRel = 0x0201,
    StartSingleAbs = 0x0202,
    Start2LineInter = 0x0203,
    Start3LineInter = 0x0204,
    Start2ArcCw = 0x0205,
    PauseRun = 0x0206,
    ResumeRun = 0x0207,
    StopRun = 0x0208,
    WaitAxisDone = 0x0209,
    StartSingleHome = 0x020A,
    Start2ArcCcw = 0x020B,
    WaitAxisHomeDone = 0x020C,
    Sleep = 0x0301,
    Wait = 0x0302,
    Jump = 0x0303,
    Cycle = 0x0304,
    LocalInputJump = 0x0305,
    ExInputJump = 0x0306,
    Exit = 0x0307,
    LocalOutputOp = 0x0401,
    ExOutputOp = 0x0402,
};

// How a parameter is encoded in a compiled record: a 32-bit signed int, an
// IEEE 754 single, or four zero bytes for a parameter the command does not use.
enum class Kind : uint8_t { Unused, Int, Real };

constexpr int ParameterCount = 4;

struct Command {
    uint16_t code; // one of Code
    const char *name; // "---" for the empty command is never translated
    std::array<Kind, ParameterCount> kinds;
    // A parameter that may be left empty: the controller takes 0 as meant
    // (the profile's speed or acceleration, "not this axis").
    std::array<bool, ParameterCount> optional;
    // The parameter that holds a row of the program, or -1.
    int target;
};

namespace table {
constexpr Kind I = Kind::Int;
constexpr Kind R = Kind::Real;
constexpr Kind _ = Kind::Unused;
constexpr bool may = true;
constexpr bool must = false;
} // namespace table

inline constexpr std::array<Command, 26> commands = [] {
    using namespace table;
    return std::array<Command, 26>{{
        {NoCommand, "---", {_, _, _, _}, {must, must, must, must}, -1},
        {SetSinglePara, QT_TRANSLATE_NOOP("QObject", "Set Single Para"), {I, R, R, R}, {must, must, must, must}, -1},
        {SetHomePara, QT_TRANSLATE_NOOP("QObject", "Set Home Para"), {I, R, R, I}, {must, must, must, must}, -1},
        {SetLinePara, QT_TRANSLATE_NOOP("QObject", "Set Line Para"), {R, R, R, _}, {must, must, must, must}, -1},
        {SetArcPara, QT_TRANSLATE_NOOP("QObject", "Set Arc Para"), {I, R, R, R}, {must, must, must, must}, -1},
        {StartSingleRel, QT_TRANSLATE_NOOP("QObject", "Start Single Rel"), {I, R, R, R}, {must, must, may, may}, -1},
        {StartSingleAbs, QT_TRANSLATE_NOOP("QObject", "Start Single Abs"), {I, R, R, R}, {must, must, may, may}, -1},
        {StartSingleHome, QT_TRANSLATE_NOOP("QObject", "Start Single Home"), {I, R, _, _}, {must, must, must, must}, -1},
        {Start2LineInter, QT_TRANSLATE_NOOP("QObject", "Start 2Line Inter"), {I, R, R, _}, {must, must, must, must}, -1},
        {Start3LineInter, QT_TRANSLATE_NOOP("QObject", "Start 3Line Inter"), {R, R, R, _}, {must, must, must, must}, -1},
        {Start2ArcCw, QT_TRANSLATE_NOOP("QObject", "Start 2Arc CW"), {R, R, R, R}, {must, must, must, must}, -1},
        {Start2ArcCcw, QT_TRANSLATE_NOOP("QObject", "Start 2Arc CCW"), {R, R, R, R}, {must, must, must, must}, -1},
        {PauseRun, QT_TRANSLATE_NOOP("QObject", "Pause Run"), {I, I, I, _}, {may, may, may, may}, -1},
        {ResumeRun, QT_TRANSLATE_NOOP("QObject", "Resume Run"), {I, I, I, _}, {may, may, may, may}, -1},
        {StopRun, QT_TRANSLATE_NOOP("QObject", "Stop Run"), {I, I, I, _}, {may, may, may, may}, -1},
        {WaitAxisDone, QT_TRANSLATE_NOOP("QObject", "Wait Axis Done"), {I, I, I, _}, {may, may, may, may}, -1},
        {Sleep, QT_TRANSLATE_NOOP("QObject", "Sleep"), {I, _, _, _}, {must, must, must, must}, -1},
        {Wait, QT_TRANSLATE_NOOP("QObject", "Wait"), {_, _, _, _}, {must, must, must, must}, -1},
        {Jump, QT_TRANSLATE_NOOP("QObject", "Jump"), {I, _, _, _}, {must, must, must, must}, 0},
        {Cycle, QT_TRANSLATE_NOOP("QObject", "Cycle"), {I, I, _, _}, {must, must, must, must}, 0},
        {LocalInputJump, QT_TRANSLATE_NOOP("QObject", "Local Input Jump"), {I, I, I, _}, {must, must, must, must}, 2},
        {ExInputJump, QT_TRANSLATE_NOOP("QObject", "Ex Input Jump"), {I, I, I, I}, {must, must, must, must}, 3},
        {Exit, QT_TRANSLATE_NOOP("QObject", "Exit"), {_, _, _, _}, {must, must, must, must}, -1},
        {LocalOutputOp, QT_TRANSLATE_NOOP("QObject", "Local Output Op"), {I, I, _, _}, {must, must, must, must}, -1},
        {ExOutputOp, QT_TRANSLATE_NOOP("QObject", "Ex Output Op"), {I, I, I, _}, {must, must, must, must}, -1},
        {WaitAxisHomeDone, QT_TRANSLATE_NOOP("QObject", "Wait Axis Home Done"), {I, I, I, _}, {may, may, may, may}, -1},
    }};
}();

constexpr int commandCount = int(commands.size());

// Position of a code in the table (its chooser index), or -1.
constexpr int indexOf(uint16_t code)
{
    for (int i = 0; i < commandCount; ++i)
        if (commands[std::size_t(i)].code == code)
            return i;
    return -1;
}

// The row of a code, or null for a code outside the table.
constexpr const Command *find(uint16_t code)
{
    const int index = indexOf(code);
    return index < 0 ? nullptr : &commands[std::size_t(index)];
}

} // namespace tqd::program

#ifdef TQD_PROGRAMCOMMANDS_LOCAL_NOOP
#undef QT_TRANSLATE_NOOP
#undef TQD_PROGRAMCOMMANDS_LOCAL_NOOP
#endif

#endif
