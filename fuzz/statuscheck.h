// What every status record the simulated controller hands out must satisfy,
// whatever it was asked to do before.
#ifndef TQD_FUZZ_STATUSCHECK_H
#define TQD_FUZZ_STATUSCHECK_H

#include "fuzzcheck.h"
#include "tqd2810api.h"

#include <cmath>
#include <cstring>

inline void checkStatusRecord(const machine_status &s)
{
    for (int axis = 0; axis < 3; ++axis) {
        FUZZ_CHECK(std::isfinite(s.real_pos[axis]));
        FUZZ_CHECK(std::isfinite(s.real_speed[axis]));
        // Running and stopped exclude each other, and an axis is at least
        // one of running, paused and stopped; a limit switch is either
        // reached or clear.
        const int32_t word = s.axis_status[axis];
        FUZZ_CHECK(!((word & TQD_AXIS_RUNNING) && (word & TQD_AXIS_STOPPED)));
        FUZZ_CHECK((word & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED | TQD_AXIS_STOPPED)) != 0);
        FUZZ_CHECK(!(word & TQD_AXIS_LIMIT_N) != !(word & TQD_AXIS_LIMIT_N_CLEAR));
        FUZZ_CHECK(!(word & TQD_AXIS_LIMIT_P) != !(word & TQD_AXIS_LIMIT_P_CLEAR));
        FUZZ_CHECK(!(word & TQD_AXIS_HOME_DONE) != !(word & TQD_AXIS_NOT_HOMED));
    }
    FUZZ_CHECK(s.machine_run_status == TQD_RUN_MANUAL || s.machine_run_status == TQD_RUN_AUTO);
    FUZZ_CHECK((s.input_status & ~0xFu) == 0);
    FUZZ_CHECK((s.limit_n_status & ~0x7u) == 0 && (s.limit_p_status & ~0x7u) == 0);
    FUZZ_CHECK((s.limit_n_status & s.limit_p_status) == 0); // the switches are far apart
    for (const auto &name : s.file_name)
        FUZZ_CHECK(std::memchr(name, '\0', sizeof name) != nullptr);
}

#endif
