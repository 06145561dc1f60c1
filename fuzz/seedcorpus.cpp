// Writes the hand-made seeds of the three corpora:
//   fuzz_seed_corpus <fuzz/corpus folder>
// Requests are encoded by the library's own encoders, so they are exactly
// what the library sends; the reply seeds are what the simulator's
// dispatcher answers to them, so they are exactly what the library reads.
// Inputs the fuzzers found are kept beside these under their own names.
#include "controllercore.h"
#include "firmwareimage.h"
#include "payloadcodec.h"
#include "requestdispatcher.h"
#include "tqd2810api.h"
#include "wire.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tqd::lib;
using tqd::wire::Op;

namespace {

using Bytes = std::vector<uint8_t>;

// Truncates the file, so rerunning the generator replaces an earlier seed of the same name. A path
// that cannot be opened also ends in the message below, because a failed open leaves the stream in
// a failed state and the write then does nothing. The failure is not passed to the caller, which
// goes on with the next seed.
void writeFile(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
}

// ------------------------------------------------------------ programs

uint32_t i(int32_t v)
{
    // The conversion is modulo 2^32, so a negative value keeps its two's complement bits: i(-1)
    // gives 0xFFFFFFFF.
    return static_cast<uint32_t>(v);
}

// Gives the bit pattern of the float, not its value as an integer: f(50) is 0x42480000, while
// i(50) is 50. A row mixes both kinds in the same list, so each parameter needs the wrapper that
// fits its type; swapping them still compiles.
uint32_t f(float v)
{
    uint32_t bits;
    // Copying the bytes avoids the undefined behaviour of reading a float through an integer
    // pointer.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Builds a program as one run of fixed-size records. Rows are numbered by their position, so jump
// and loop targets in the seeds are row numbers counted from 0, and inserting a row means
// adjusting the targets that point past it.
class Program {
public:
    // Appends one record: code, row number and four 32-bit parameters, 2 + 2 + 4 * 4 = 20 bytes.
    // Pass at most four parameters, since a fifth would be written too and would shift the records
    // and numbers after it. Returns the object so that rows can be chained.
    Program &row(uint16_t code, std::initializer_list<uint32_t> params = {})
    {
        tqd::wire::Writer w;
        // The row number comes from the bytes already stored, so it must be taken before the new
        // record is appended. With 40 bytes stored, the next record is row 40 / 20 = 2.
        w.u16(code).u16(static_cast<uint16_t>(bytes_.size() / TQD_PROGRAM_RECORD_BYTES));
        int k = 0;
        for (const uint32_t p : params) {
            w.u32(p);
            ++k;
        }
        // Absent parameters become zeros, so a row given as a code alone still has the full record
        // length.
        for (; k < 4; ++k)
            w.u32(0);
        const Bytes &b = w.data();
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // Returns a reference into the object. In the chained seeds the Program is a temporary that
    // lives until the end of the full expression, long enough for emplace_back to copy the bytes;
    // a reference kept longer would dangle.
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Returns name and content pairs; writeAll turns each name into a file name, so names must be
// unique within the list. Keep move_output_cycle first: requestSeeds takes the front entry as the
// program it downloads and runs.
std::vector<std::pair<std::string, Bytes>> programSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Move, wait, switch an output, three times round, then stop.
    seeds.emplace_back("move_output_cycle", Program()
                                                .row(0x0103, {i(0), f(50), f(200), f(200)})
                                                .row(0x0201, {i(0), f(20), f(0), f(0)})
                                                .row(0x0209, {i(1), i(0), i(0)})
                                                .row(0x0401, {i(0), i(1)})
                                                .row(0x0301, {i(100)})
                                                .row(0x0401, {i(0), i(0)})
                                                .row(0x0304, {i(1), i(2)})
                                                .row(0x0307)
                                                .bytes());
    // Follows input 0 both ways, with nested cycles and an empty row.
    seeds.emplace_back("input_jump_nested", Program()
                                                .row(0x0305, {i(0), i(1), i(4)})
                                                .row(0x0401, {i(1), i(1)})
                                                .row(0x0301, {i(30)})
                                                .row(0x0303, {i(0)})
                                                .row(0x0000)
                                                .row(0x0401, {i(2), i(1)})
                                                .row(0x0304, {i(4), i(1)})
                                                .row(0x0304, {i(0), i(2)})
                                                .bytes());
    // Homing of two axes, then lines of two and three axes.
    seeds.emplace_back("home_and_lines", Program()
                                             .row(0x0104, {i(0), f(500), f(2000), i(1)})
                                             .row(0x0104, {i(1), f(500), f(2000), i(2)})
                                             .row(0x020A, {i(0), f(5)})
                                             .row(0x020A, {i(1), f(0)})
                                             .row(0x020C, {i(1), i(1), i(0)})
                                             .row(0x0101, {f(100), f(500), f(500)})
                                             .row(0x0203, {i(5), f(10), f(-10)})
                                             .row(0x0302)
                                             .row(0x0204, {f(1), f(2), f(3)})
                                             .row(0x0302)
                                             .bytes());
    // Arcs both ways in the Y-Z plane, paused, resumed and stopped.
    seeds.emplace_back("arcs_pause_stop", Program()
                                              .row(0x0102, {i(6), f(50), f(300), f(300)})
                                              .row(0x020B, {f(20), f(0), f(10), f(0)})
                                              .row(0x0206, {i(0), i(1), i(0)})
                                              .row(0x0301, {i(200)})
                                              .row(0x0207, {i(0), i(1), i(0)})
                                              .row(0x0209, {i(0), i(1), i(1)})
                                              .row(0x0205, {f(20), f(0), f(10), f(0)})
                                              .row(0x0301, {i(100)})
                                              .row(0x0208, {i(1), i(1), i(1)})
                                              .row(0x0302)
                                              .bytes());
    // Absolute moves on all axes at once, with the row's own speed.
    seeds.emplace_back("absolute_moves", Program()
                                             .row(0x0202, {i(0), f(-30), f(80), f(400)})
                                             .row(0x0202, {i(1), f(30), f(0), f(0)})
                                             .row(0x0202, {i(2), f(5), f(10), f(10)})
                                             .row(0x0209, {i(1), i(1), i(1)})
                                             .bytes());
    // Loops without waits: the row budget per step must keep them in check,
    // also when every pass plans a line that is stopped before it moves.
    seeds.emplace_back("busy_loop", Program().row(0x0000).row(0x0303, {i(0)}).bytes());
    // The last row jumps back to row 0, so the line of row 0 is planned again on each pass with no
    // sleep row in between.
    seeds.emplace_back("path_start_loop", Program()
                                              .row(0x0203, {i(3), f(500), f(500)})
                                              .row(0x0208, {i(1), i(1), i(0)})
                                              .row(0x0303, {i(0)})
                                              .bytes());
    // Loops that come round, for skipping ahead: a counted loop of output
    // switches and sleeps that then moves, and an arc started and stopped
    // with a sleep between, inside a counted loop that ends in a jump
    // outside the program.
    seeds.emplace_back("counted_switches_then_move", Program()
                                                         .row(0x0401, {i(0), i(1)})
                                                         .row(0x0301, {i(2)})
                                                         .row(0x0401, {i(0), i(0)})
                                                         .row(0x0304, {i(0), i(700)})
                                                         .row(0x0304, {i(0), i(2000000)})
                                                         .row(0x0201, {i(1), f(3), f(0), f(0)})
                                                         .row(0x0302)
                                                         .bytes());
    // Row 3 counts 900 rounds back to row 0. Row 4 then jumps to row 40, while the program's last
    // row is 4.
    seeds.emplace_back("arc_sleep_count", Program()
                                              .row(0x0205, {f(0), f(0), f(4), f(0)})
                                              .row(0x0208, {i(1), i(1), i(0)})
                                              .row(0x0301, {i(1)})
                                              .row(0x0304, {i(0), i(900)})
                                              .row(0x0303, {i(40)})
                                              .bytes());
    // Each error ends the program at its row.
    seeds.emplace_back("error_unknown_code", Program().row(0x0401, {i(3), i(1)}).row(0x0999).bytes());
    // The program has a single row, number 0, so a jump to row 5 has no target.
    seeds.emplace_back("error_jump_outside", Program().row(0x0303, {i(5)}).bytes());
    // The seeds number the axes 0 to 2, so 3 is the first value past the range.
    seeds.emplace_back("error_axis_range", Program().row(0x0201, {i(3), f(1), f(1), f(1)}).bytes());
    seeds.emplace_back("error_expansion_board", Program().row(0x0306, {i(0), i(0), i(1), i(0)}).bytes());
    // Row 0 starts axis 0, and row 1 asks for a line that includes it with no waiting row between
    // them. The distance of 100 keeps the axis busy when row 1 is reached.
    seeds.emplace_back("error_busy_axes", Program()
                                              .row(0x0201, {i(0), f(100), f(0), f(0)})
                                              .row(0x0203, {i(3), f(1), f(1)})
                                              .bytes());
    seeds.emplace_back("empty", Bytes());
    // One record plus one byte, 21 in all, so the length is not a multiple of the record size.
    Bytes ragged = Program().row(0x0307).bytes();
    ragged.push_back(0);
    seeds.emplace_back("ragged_length", ragged);
    return seeds;
}

// ------------------------------------------------------------ requests

class Stream {
public:
    // seq is also how many milliseconds the request fuzzer lets pass after it.
    Stream &add(Op op, const Bytes &payload = {}, uint16_t seq = 1)
    {
        // Sets kind, op and seq; the remaining header fields go into makeFrame with their
        // defaults. Most requests share seq 1, because here the number serves as a delay and does
        // not have to be unique. Keep it below 1024: the request fuzzer takes it modulo 1024, so
        // 1000 gives a full second but 1024 gives no delay.
        tqd::wire::Header h;
        h.kind = tqd::wire::Request;
        h.op = static_cast<uint16_t>(op);
        h.seq = seq;
        return raw(tqd::wire::makeFrame(h, payload));
    }
    // Appends bytes as they are, without framing them. This is the way in for frames that add
    // cannot make, such as replies, damaged headers and frames cut short.
    Stream &raw(const Bytes &bytes)
    {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// These streams are used twice: main writes them as request seeds, and replySeeds runs them
// through the simulator to get reply seeds. A stream added here therefore also yields an answers_
// file, unless replySeeds skips it by name.
std::vector<std::pair<std::string, Bytes>> requestSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("greet_and_query", Stream()
                                              .add(Op::Hello, encodeHello())
                                              .add(Op::GetStatus)
                                              .add(Op::GetPara)
                                              .add(Op::GetVersion)
                                              .bytes());
    // A request's seq delays the one after it. The first jog starts at 0 ms, the status is read at
    // 1 ms, the axis is polled at 501 ms, the second jog comes at 1001 ms and the last status at
    // 2001 ms.
    seeds.emplace_back("jog_and_poll", Stream()
                                           .add(Op::Jog, encodeJog(0, 100, 50, 200, 200, 1))
                                           .add(Op::GetStatus, {}, 500)
                                           .add(Op::CheckAxisStop, encodeOneInt(0), 500)
                                           .add(Op::Jog, encodeJog(0, -20, 50, 200, 200, 2), 1000)
                                           .add(Op::GetStatus, {}, 1000)
                                           .bytes());
    // The jog arrives at 1000 ms, the pause at 1200 ms, the resume at 1500 ms, the stop at 1600 ms
    // and the status query at 1700 ms, so the pause lands 200 ms after the jog was requested.
    seeds.emplace_back("home_pause_resume_stop", Stream()
                                                     .add(Op::Home, encodeHome(1, 800, 4000, 5, 1), 1000)
                                                     .add(Op::Jog, encodeJog(2, 50, 20, 100, 100, 1), 200)
                                                     .add(Op::Pause, encodeOneInt(2), 300)
                                                     .add(Op::Resume, encodeOneInt(2), 100)
                                                     .add(Op::Stop, encodeTwoInts(2, 1), 100)
                                                     .add(Op::GetStatus)
                                                     .bytes());
    // The first arc is requested at 2000 ms, paused at 2300 ms, resumed at 2400 ms and stopped at
    // 2500 ms. The 500 ms after the stop leave time to slow down before the second arc at 3000 ms.
    seeds.emplace_back("lines_and_arcs", Stream()
                                             .add(Op::Line2, encodeLine2(3, 10, 10, 50, 200, 200), 1000)
                                             .add(Op::Line3, encodeLine3(7, 0, 0, 5, 50, 200, 200), 1000)
                                             .add(Op::Arc2, encodeArc2(3, 20, 0, 10, 0, 0, 40, 200, 200, 1), 300)
                                             .add(Op::Pause, encodeOneInt(7), 100)
                                             .add(Op::Resume, encodeOneInt(7), 100)
                                             .add(Op::Stop, encodeTwoInts(7, 1), 500)
                                             .add(Op::Arc2, encodeArc2(5, 0, 20, 0, 0, 15, 40, 200, 200, 2), 1000)
                                             .add(Op::GetStatus)
                                             .bytes());
    // The empty braces zero the whole record, so fields not set below have defined values when
    // encodePara copies them into the seed.
    device_para para{};
    para.id = 1;
    para.baud232 = 115200;
    para.baud485 = 9600;
    // Copies the 15 characters without the literal's terminating zero. The count has to change
    // with the text.
    std::memcpy(para.ip, "127.100.200.250", 15);
    para.port = 8088;
    for (int a = 0; a < 3; ++a) {
        para.div[a] = 1000;
        para.lead[a] = 5;
        para.soft_limit_max[a] = 50;
        para.soft_limit_min[a] = -50;
        para.home_time[a] = 2;
    }
    // SetPara comes first so that the moves meet the new limits of 50 and -50. The jog asks for
    // 500 and the line for 100 and -100, all beyond them.
    seeds.emplace_back("para_and_soft_limits", Stream()
                                                   .add(Op::SetPara, encodePara(para))
                                                   .add(Op::GetPara)
                                                   .add(Op::Jog, encodeJog(0, 500, 100, 500, 500, 1), 1000)
                                                   .add(Op::Line2, encodeLine2(6, 100, -100, 80, 300, 300), 1000)
                                                   .add(Op::Home, encodeHome(2, 1, 1, 0, 2), 1000)
                                                   .add(Op::GetStatus, {}, 1000)
                                                   .bytes());
    // Takes a copy, because the list returned by programSeeds is a temporary; a reference into it
    // would dangle after this statement.
    const Bytes program = programSeeds().front().second;
    // The same name has to be used for the download, the start and the deletes. The program is
    // started at 2 ms; the jog at 202 ms and the first delete at 203 ms come before StopAuto at
    // 1503 ms, and the second delete comes after it.
    seeds.emplace_back("download_run_delete", Stream()
                                                  .add(Op::Download, encodeDownload(TQD_FILE_PROGRAM, "cycle.elo", program))
                                                  .add(Op::GetStatus)
                                                  .add(Op::StartAuto, encodeName("cycle.elo"), 200)
                                                  .add(Op::Jog, encodeJog(1, 1, 1, 1, 1, 1))
                                                  .add(Op::DeleteScript, encodeName("cycle.elo"), 300)
                                                  .add(Op::GetStatus, {}, 1000)
                                                  .add(Op::StopAuto)
                                                  .add(Op::DeleteScript, encodeName("cycle.elo"))
                                                  .bytes());
    // The version query stands between the downloads, so its answer shows the state after the
    // built image and before the payload that holds just four bytes of content.
    seeds.emplace_back("firmware_update", Stream()
                                              .add(Op::Download,
                                                   encodeDownload(TQD_FILE_FIRMWARE, "", sim::makeFirmwareImage(101, {1, 2, 3, 4})))
                                              .add(Op::GetVersion)
                                              .add(Op::Download, encodeDownload(TQD_FILE_FIRMWARE, "", {'T', 'Q', 'F', 'W'}))
                                              .bytes());
    // With the soft limits opened wide, a program that plans a huge circle
    // and stops it at once, over and over.
    device_para wide = para;
    // Each limit fits a signed 32-bit integer, whose maximum is 2147483647, but the distance
    // between the two, 4000000000, does not.
    for (int a = 0; a < 3; ++a) {
        wide.soft_limit_max[a] = 2000000000;
        wide.soft_limit_min[a] = -2000000000;
    }
    // Row 3 jumps to row 0, so the circle is set up and stopped again without a sleep. Its 500000
    // is far outside the limits of 50 in para, which is why the stream below sends wide first.
    const Bytes circles = Program()
                              .row(0x0102, {i(3), f(100), f(1000), f(1000)})
                              .row(0x020B, {f(0), f(0), f(500000), f(0)})
                              .row(0x0208, {i(1), i(1), i(0)})
                              .row(0x0303, {i(0)})
                              .bytes();
    // The order matters: limits, then program, then start. The start's seq of 10 lets the loop run
    // for 10 ms before the status query.
    seeds.emplace_back("wide_limits_circle_loop", Stream()
                                                      .add(Op::SetPara, encodePara(wide))
                                                      .add(Op::Download, encodeDownload(TQD_FILE_PROGRAM, "c", circles))
                                                      .add(Op::StartAuto, encodeName("c"), 10)
                                                      .add(Op::GetStatus)
                                                      .bytes());
    // Requests the controller must refuse without acting on them.
    Bytes declaresMore = encodeDownload(TQD_FILE_PROGRAM, "a", Bytes(20, 0));
    // The payload is altered after encoding and framed later by add, so the frame itself stays
    // intact and the mismatch lies inside the payload.
    declaresMore[3] = 40; // declared size beyond the bytes sent
    // Each case sits in a well-formed frame, so the stream is cut normally and the decision falls
    // to the dispatcher and controller. For example, 21 program bytes are not whole 20-byte
    // records, and axis 3 follows the last axis, 2. The cast lets add carry an operation number
    // given by hand.
    seeds.emplace_back("refusals", Stream()
                                       .add(Op::Jog, Bytes(23, 0))
                                       .add(static_cast<Op>(0x7777), encodeOneInt(1))
                                       .add(Op::StartAuto, encodeName("../x"))
                                       .add(Op::StartAuto, encodeName("missing"))
                                       .add(Op::Download, encodeDownload(TQD_FILE_PROGRAM, "odd", Bytes(21, 0)))
                                       .add(Op::Download, encodeDownload(3, "kind", Bytes(20, 0)))
                                       .add(Op::Download, declaresMore)
                                       .add(Op::SetOutput, encodeTwoInts(4, 1))
                                       .add(Op::Stop, encodeTwoInts(0, 2))
                                       .add(Op::CheckAxisStop, encodeOneInt(3))
                                       .bytes());
    // A frame of the wrong kind, then a header the assembler gives up on.
    tqd::wire::Header reply;
    // The request fuzzer skips a frame of this kind without dispatching it or advancing the clock,
    // so the GetStatus after it is still handled.
    reply.kind = tqd::wire::Reply;
    reply.op = static_cast<uint16_t>(Op::GetStatus);
    Bytes badMagic = tqd::wire::makeFrame(tqd::wire::Header{}, {});
    // Damages the first byte of an otherwise complete frame. The GetStatus that follows it in the
    // stream checks that nothing more is delivered once the assembler has failed.
    badMagic[0] = 'X';
    seeds.emplace_back("wrong_kind_then_bad_magic", Stream()
                                                        .raw(tqd::wire::makeFrame(reply, {}))
                                                        .add(Op::GetStatus)
                                                        .raw(badMagic)
                                                        .add(Op::GetStatus)
                                                        .bytes());
    return seeds;
}

// ------------------------------------------------------------ replies

// The simulator's answers to a request stream, framed as a session sends them.
Bytes answersTo(const Bytes &requests)
{
    // A new controller for each stream, so the answers do not depend on which seeds were built
    // before.
    sim::ControllerCore core;
    sim::RequestDispatcher dispatcher(core);
    tqd::wire::FrameAssembler rx;
    rx.feed(requests.data(), requests.size());
    tqd::wire::Header h;
    Bytes payload, out;
    // Ends when the assembler has no further complete frame. The kind of a frame is not looked at,
    // so the stream must consist of requests.
    while (rx.next(h, payload)) {
        const sim::Reply reply = dispatcher.handle(h.op, payload);
        // The request's header is reused, so op and seq carry over and the reply matches its
        // request; just kind and status are replaced.
        h.kind = tqd::wire::Reply;
        h.status = reply.status;
        const Bytes frame = tqd::wire::makeFrame(h, reply.payload);
        out.insert(out.end(), frame.begin(), frame.end());
        // Time passes after the reply is built, so an answer shows the state before its own delay.
        // Dividing by 1000.0 keeps fractions: seq 500 gives 0.5 s, where an integer division would
        // give 0. For seq below 1024 this is the same clock as in the request fuzzer.
        core.advance(h.seq / 1000.0);
    }
    return out;
}

std::vector<std::pair<std::string, Bytes>> replySeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    // The skipped stream contains a reply frame, which answersTo would dispatch as if it were a
    // request.
    for (const auto &[name, requests] : requestSeeds())
        if (name != "wrong_kind_then_bad_magic")
            seeds.emplace_back("answers_" + name, answersTo(requests));

    // A status with every name entry full to its last byte.
    machine_status full{};
    // The reference keeps the array type, so sizeof gives the size of the entry; a plain auto
    // would decay to a pointer and fill just its size. No terminator is left, so the decoder has
    // to put one in place of the last byte.
    for (auto &name : full.file_name)
        std::memset(name, 'n', sizeof name);
    // This header is reused and changed step by step down to the last seed, so the order of the
    // assignments below matters.
    tqd::wire::Header h;
    h.kind = tqd::wire::Reply;
    h.op = static_cast<uint16_t>(Op::GetStatus);
    h.seq = 9;
    seeds.emplace_back("status_names_unterminated",
                       tqd::wire::makeFrame(h, tqd::wire::Writer().bytes(&full, sizeof full).take()));
    // A late reply, a refusal, a positive status, then a reply cut short.
    Stream s;
    // Still seq 9 from the status reply above; the later frames of this stream use seq 10, which
    // makes this one the late reply.
    h.op = static_cast<uint16_t>(Op::Jog);
    s.raw(tqd::wire::makeFrame(h, {}));
    h.seq = 10;
    h.status = TQD_ERR_REFUSED;
    s.raw(tqd::wire::makeFrame(h, {}));
    // The reply fuzzer checks that a status above 0 is never taken as an answer.
    h.status = 5;
    s.raw(tqd::wire::makeFrame(h, {}));
    h.status = 0;
    h.op = static_cast<uint16_t>(Op::CheckAxisStop);
    Bytes cut = tqd::wire::makeFrame(h, encodeOneInt(1));
    // The header announces four payload bytes and three arrive, so the assembler hands out the
    // three frames before it and waits. This piece has to stay last, since following bytes would
    // be taken as the missing one.
    cut.pop_back();
    s.raw(cut);
    seeds.emplace_back("late_refused_positive_cut", s.bytes());
    // Replies of another protocol version.
    Bytes otherVersion = tqd::wire::makeFrame(h, encodeOneInt(2));
    // Patched in the finished frame; the rest is an ordinary CheckAxisStop reply with seq 10 and
    // status 0, as h still describes it.
    otherVersion[2] = 2;
    seeds.emplace_back("other_version", otherVersion);
    return seeds;
}

// Creates missing parent folders and accepts an existing one. Files with other names are left
// alone, so inputs found by the fuzzers survive a rerun, but so does the file of a seed that has
// since been renamed or removed. A folder that cannot be created throws and ends the program.
void writeAll(const fs::path &folder, const std::vector<std::pair<std::string, Bytes>> &seeds)
{
    fs::create_directories(folder);
    for (const auto &[name, bytes] : seeds)
        writeFile(folder / ("seed_" + name), bytes);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // The subfolder names are those of the fuzz targets, so each target or its replay can be
    // pointed at its own folder.
    writeAll(root / "fuzz_request_decoder", requestSeeds());
    writeAll(root / "fuzz_reply_decoder", replySeeds());
    writeAll(root / "fuzz_program_loader", programSeeds());
    return 0;
}
