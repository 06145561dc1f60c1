/*
 * Reads little-endian program bytes into records by shifting single bytes, so the host's byte
 * order does not matter, and turns command codes into names for messages.
 */
#include "programformat.h"

#include "tqd2810api.h"

#include <cstring>

namespace sim {

float ProgramRecord::floatParam(int k) const
{
    // Copies the bits unchanged; a pointer cast would break C++ aliasing rules. Nothing here
    // checks that k lies in 0..3.
    float f;
    std::memcpy(&f, &param[k], sizeof f);
    return f;
}

bool decodeProgram(const uint8_t *data, std::size_t size, std::vector<ProgramRecord> &out)
{
    // Null data passes only with size 0, which yields an empty program.
    if (size % TQD_PROGRAM_RECORD_BYTES != 0 || size > TQD_MAX_PROGRAM_BYTES || (size > 0 && !data))
        return false;
    std::vector<ProgramRecord> records(size / TQD_PROGRAM_RECORD_BYTES);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const uint8_t *p = data + i * TQD_PROGRAM_RECORD_BYTES;
        ProgramRecord &r = records[i];
        r.code = static_cast<uint16_t>(p[0] | p[1] << 8);
        r.row = static_cast<uint16_t>(p[2] | p[3] << 8);
        for (int k = 0; k < 4; ++k) {
            const uint8_t *q = p + 4 + 4 * k;
            r.param[k] = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
        }
    }
    out = std::move(records);
    return true;
}

std::string commandName(uint16_t code)
{
    const tqd::program::Command *command = tqd::program::find(code);
    return command ? command->name : std::string();
}

} // namespace sim
