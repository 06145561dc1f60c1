// Compiled programs: a headerless sequence of 20-byte little-endian records,
//   u16 command code, u16 row index, four 32-bit parameters
// whose kinds (int or float) depend on the command (programcommands.h). The
// row index is informational; rows are addressed by their position in the
// program.
#ifndef SIM_PROGRAMFORMAT_H
#define SIM_PROGRAMFORMAT_H

#include "programcommands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The command codes, from the programs' command table.
using Command = tqd::program::Code;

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
// Name of a command code for messages, from the command table; empty when unknown.
std::string commandName(uint16_t code);

} // namespace sim

#endif
