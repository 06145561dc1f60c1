// The compiled-program loader and the interpreter behind it: the input is a
// compiled program file. It is decoded, stored in a fresh in-memory
// controller as a download would, started, and run for up to five simulated
// seconds while the local inputs change, so that input jumps take both ways.
//
// Checked: the loader accepts exactly the well-sized files and reads every
// record as written; the store agrees; a running program is shown in the
// status, refuses manual motion and its own deletion, and stops on request;
// after its end no standing axis starts to move. A second controller runs
// the same program with skipping ahead (as the dry run does): it must end
// up in the same state after every slice, with the same output switches.
#include "controllercore.h"
#include "fuzzcheck.h"
#include "programformat.h"
#include "statuscheck.h"
#include "tqd2810api.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char kName[] = "fuzz.elo";
constexpr double kRunSeconds = 5.0;
constexpr double kSlice = 0.05;

uint32_t le(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

void checkRecords(const uint8_t *data, const std::vector<sim::ProgramRecord> &records)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const uint8_t *p = data + i * TQD_PROGRAM_RECORD_BYTES;
        FUZZ_CHECK(records[i].code == le(p, 2));
        FUZZ_CHECK(records[i].row == le(p + 2, 2));
        for (int k = 0; k < 4; ++k)
            FUZZ_CHECK(records[i].param[k] == le(p + 4 + 4 * k, 4));
    }
}

void checkController(const sim::ControllerCore &core)
{
    const machine_status s = core.status();
    checkStatusRecord(s);
    FUZZ_CHECK((s.machine_run_status == TQD_RUN_AUTO) == core.programRunning());
}

// What the program did, as far as anyone can tell from outside.
struct Observed {
    std::vector<uint8_t> status;
    long long row;
    int end, wait;
    double runTime;
    std::string error;
    bool operator==(const Observed &o) const
    {
        return status == o.status && row == o.row && end == o.end && wait == o.wait && runTime == o.runTime
            && error == o.error;
    }
};

Observed observe(const sim::ControllerCore &core)
{
    const machine_status s = core.status();
    const auto *bytes = reinterpret_cast<const uint8_t *>(&s);
    return {std::vector<uint8_t>(bytes, bytes + sizeof s), core.programRow(), int(core.programEnd()),
            int(core.programWait()), core.programRunTime(), core.lastProgramError()};
}

struct Switch {
    int output;
    bool on;
    double time;
    bool operator==(const Switch &o) const { return output == o.output && on == o.on && time == o.time; }
};

bool allAxesStopped(const sim::ControllerCore &core)
{
    for (int axis = 0; axis < 3; ++axis)
        if (core.checkAxisStopped(axis) != 1)
            return false;
    return true;
}

// Once the program has ended, nothing may set a standing axis moving again.
void checkNothingStarts(sim::ControllerCore &core)
{
    bool standing[3];
    for (int axis = 0; axis < 3; ++axis)
        standing[axis] = core.checkAxisStopped(axis) == 1;
    core.advance(0.5);
    for (int axis = 0; axis < 3; ++axis)
        if (standing[axis])
            FUZZ_CHECK(core.checkAxisStopped(axis) == 1);
    checkController(core);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const bool wellSized = size % TQD_PROGRAM_RECORD_BYTES == 0 && size <= TQD_MAX_PROGRAM_BYTES;
    std::vector<sim::ProgramRecord> records;
    FUZZ_CHECK(sim::decodeProgram(data, size, records) == wellSized);
    if (wellSized) {
        FUZZ_CHECK(records.size() == size / TQD_PROGRAM_RECORD_BYTES);
        checkRecords(data, records);
    } else {
        FUZZ_CHECK(records.empty());
    }

    sim::ControllerCore core, skipping;
    skipping.setSkipAhead(true);
    std::vector<Switch> switches, skippingSwitches;
    core.setOutputObserver([&](int output, bool on, double time) { switches.push_back({output, on, time}); });
    skipping.setOutputObserver(
        [&](int output, bool on, double time) { skippingSwitches.push_back({output, on, time}); });
    const int stored = core.storeProgram(kName, std::vector<uint8_t>(data, data + size));
    if (!wellSized) {
        FUZZ_CHECK(stored == TQD_ERR_BAD_PROGRAM || stored == TQD_ERR_FILE_TOO_LARGE);
        FUZZ_CHECK(core.programNames().empty());
        return 0;
    }
    FUZZ_CHECK(stored == TQD_OK);
    FUZZ_CHECK(core.startProgram(kName) == TQD_OK);
    FUZZ_CHECK(core.programRunning());
    FUZZ_CHECK(skipping.storeProgram(kName, std::vector<uint8_t>(data, data + size)) == TQD_OK);
    FUZZ_CHECK(skipping.startProgram(kName) == TQD_OK);

    int slice = 0;
    for (double t = 0; t < kRunSeconds; t += kSlice, ++slice) {
        // Input k changes every (k + 1) slices.
        for (int input = 0; input < 4; ++input) {
            core.setInput(input, (slice / (input + 1)) % 2 == 1);
            skipping.setInput(input, (slice / (input + 1)) % 2 == 1);
        }
        core.advance(kSlice);
        skipping.advance(kSlice);
        checkController(core);
        FUZZ_CHECK(observe(skipping) == observe(core));
        FUZZ_CHECK(skippingSwitches == switches);
        if (core.programRunning()) {
            FUZZ_CHECK(core.jog(0, 1, 10, 100, 100, 1) == TQD_ERR_PROGRAM_RUNNING);
            FUZZ_CHECK(core.deleteProgram(kName) == TQD_ERR_PROGRAM_RUNNING);
            FUZZ_CHECK(core.startProgram(kName) == TQD_ERR_PROGRAM_RUNNING);
        } else {
            // An error names the row it happened in.
            const std::string error = core.lastProgramError();
            FUZZ_CHECK(error.empty() || error.compare(0, 4, "row ") == 0);
            if (allAxesStopped(core))
                break;
        }
    }
    if (core.programRunning()) {
        FUZZ_CHECK(core.stopProgram() == TQD_OK);
        FUZZ_CHECK(!core.programRunning());
        FUZZ_CHECK(core.lastProgramError().empty());
        checkController(core);
    }
    checkNothingStarts(core);
    FUZZ_CHECK(core.deleteProgram(kName) == TQD_OK);
    return 0;
}
