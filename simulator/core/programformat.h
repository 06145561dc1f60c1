// Compiled programs: a headerless sequence of 20-byte little-endian records,
//   u16 command code, u16 row index, four 32-bit parameters
// whose kinds (int or float) depend on the command. The row index is
// informational; rows are addressed by their position in the program.
#ifndef SIM_PROGRAMFORMAT_H
#define SIM_PROGRAMFORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class Command : uint16_t {
    None = 0x0000,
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

struct ProgramRecord {
    uint16_t code = 0;
    uint16_t row = 0;
    uint32_t param[4] = {0, 0, 0, 0};

    // Parameter k (0..3) read as an int or as a float.
    int32_t intParam(int k) const { return static_cast<int32_t>(param[k]); }
    float floatParam(int k) const;
};

// Splits compiled bytes into records. False (and out untouched) when the size
// is not a whole number of records or exceeds the largest program.
bool decodeProgram(const uint8_t *data, std::size_t size, std::vector<ProgramRecord> &out);
// Name of a command code for messages ("Start Single Rel"); empty when unknown.
std::string commandName(uint16_t code);

} // namespace sim

#endif
