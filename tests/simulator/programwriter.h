// Writes compiled program records the way the workbench's compiler does:
// 20 bytes little-endian, u16 command code, u16 row index, four parameters
// encoded by the command's parameter kinds (int, float, or zero when unused).
#ifndef TESTS_SIMULATOR_PROGRAMWRITER_H
#define TESTS_SIMULATOR_PROGRAMWRITER_H

#include "programcommands.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace test {

// The command codes (test::Sleep, ...) and their parameter kinds come from
// the programs' command table, which the workbench's compiler reads too.
using namespace tqd::program;

class ProgramWriter {
public:
    // Appends one row; parameters beyond those given are 0.
    ProgramWriter &row(uint16_t code, std::initializer_list<double> params = {})
    {
        const std::array<Kind, ParameterCount> kinds = kindsOf(code);
        const uint16_t index = static_cast<uint16_t>(bytes_.size() / 20);
        put16(code);
        put16(index);
        auto it = params.begin();
        for (int k = 0; k < 4; ++k) {
            const double value = it != params.end() ? *it++ : 0.0;
            if (kinds[std::size_t(k)] == Kind::Int) {
                put32(static_cast<uint32_t>(static_cast<int32_t>(value)));
            } else if (kinds[std::size_t(k)] == Kind::Real) {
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
    // Unknown codes carry their parameters as ints.
    static std::array<Kind, ParameterCount> kindsOf(uint16_t code)
    {
        if (const Command *command = find(code))
            return command->kinds;
        return {Kind::Int, Kind::Int, Kind::Int, Kind::Int};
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
