#include "programformat.h"

#include "tqd2810library.h"

#include <cstring>

namespace sim {

float ProgramRecord::floatParam(int k) const
{
    float f;
    std::memcpy(&f, &param[k], sizeof f);
    return f;
}

bool decodeProgram(const uint8_t *data, std::size_t size, std::vector<ProgramRecord> &out)
{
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
    switch (static_cast<Command>(code)) {
    case Command::None: return "---";
    case Command::SetLinePara: return "Set Line Para";
    case Command::SetArcPara: return "Set Arc Para";
    case Command::SetSinglePara: return "Set Single Para";
    case Command::SetHomePara: return "Set Home Para";
    case Command::StartSingleRel: return "Start Single Rel";
    case Command::StartSingleAbs: return "Start Single Abs";
    case Command::Start2LineInter: return "Start 2Line Inter";
    case Command::Start3LineInter: return "Start 3Line Inter";
    case Command::Start2ArcCw: return "Start 2Arc CW";
    case Command::PauseRun: return "Pause Run";
    case Command::ResumeRun: return "Resume Run";
    case Command::StopRun: return "Stop Run";
    case Command::WaitAxisDone: return "Wait Axis Done";
    case Command::StartSingleHome: return "Start Single Home";
    case Command::Start2ArcCcw: return "Start 2Arc CCW";
    case Command::WaitAxisHomeDone: return "Wait Axis Home Done";
    case Command::Sleep: return "Sleep";
    case Command::Wait: return "Wait";
    case Command::Jump: return "Jump";
    case Command::Cycle: return "Cycle";
    case Command::LocalInputJump: return "Local Input Jump";
    case Command::ExInputJump: return "Ex Input Jump";
    case Command::Exit: return "Exit";
    case Command::LocalOutputOp: return "Local Output Op";
    case Command::ExOutputOp: return "Ex Output Op";
    }
    return std::string();
}

} // namespace sim
