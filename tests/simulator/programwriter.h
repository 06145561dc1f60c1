// Writes compiled program records the way the workbench's compiler does:
// 20 bytes little-endian, u16 command code, u16 row index, four parameters
// encoded by the command's parameter kinds (i int, f float, - unused).
#ifndef TESTS_SIMULATOR_PROGRAMWRITER_H
#define TESTS_SIMULATOR_PROGRAMWRITER_H

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

namespace test {

// The command codes as the workbench compiles them, written out here on
// purpose rather than taken from the controller's own table, so a wrong code
// there shows up as a failing program test.
enum Code : uint16_t {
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

class ProgramWriter {
public:
    // Appends one row; parameters beyond those given are 0.
    ProgramWriter &row(uint16_t code, std::initializer_list<double> params = {})
    {
        const char *kinds = kindsOf(code);
        const uint16_t index = static_cast<uint16_t>(bytes_.size() / 20);
        put16(code);
        put16(index);
        auto it = params.begin();
        for (int k = 0; k < 4; ++k) {
            const double value = it != params.end() ? *it++ : 0.0;
            if (kinds[k] == 'i') {
                put32(static_cast<uint32_t>(static_cast<int32_t>(value)));
            } else if (kinds[k] == 'f') {
                const float f = static_cast<float>(value);
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                put32(bits);
            } else {
                put32(0);
            }
        }
        return *this;
    }
    // A row without command.
    ProgramWriter &empty() { return row(0); }

    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    static const char *kindsOf(uint16_t code)
    {
        static const std::map<uint16_t, const char *> kinds = {
            {SetSinglePara, "ifff"}, {SetHomePara, "iffi"}, {SetLinePara, "fff-"}, {SetArcPara, "ifff"},
            {StartSingleRel, "ifff"}, {StartSingleAbs, "ifff"}, {StartSingleHome, "if--"},
            {Start2LineInter, "iff-"}, {Start3LineInter, "fff-"}, {Start2ArcCw, "ffff"},
            {Start2ArcCcw, "ffff"}, {PauseRun, "iii-"}, {ResumeRun, "iii-"}, {StopRun, "iii-"},
            {WaitAxisDone, "iii-"}, {Sleep, "i---"}, {Wait, "----"}, {Jump, "i---"}, {Cycle, "ii--"},
            {LocalInputJump, "iii-"}, {ExInputJump, "iiii"}, {Exit, "----"}, {LocalOutputOp, "ii--"},
            {ExOutputOp, "iii-"}, {WaitAxisHomeDone, "iii-"},
        };
        auto it = kinds.find(code);
        // Unknown codes carry their parameters as ints.
        return it == kinds.end() ? (code == 0 ? "----" : "iiii") : it->second;
    }
    void put16(uint16_t v)
    {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void put32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t> bytes_;
};

} // namespace test

#endif
