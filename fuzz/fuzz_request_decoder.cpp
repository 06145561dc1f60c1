// The simulator's request decoder: the input is the byte stream a client
// sends. It is cut into frames as a client session does, and every request
// goes through the dispatcher to a fresh in-memory controller. Between
// requests the virtual clock advances by the frame's sequence number in
// milliseconds (modulo 1024), so that moves and downloaded programs run
// while later requests arrive.
//
// Checked: every reply has the layout its operation promises, request log
// lines stay single lines, and the controller's status stays well-formed.
#include "controllercore.h"
#include "fuzzcheck.h"
#include "requestdispatcher.h"
#include "statuscheck.h"
#include "tqd2810library.h"
#include "wire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tqd::wire::Op;

// Payload length of a successful reply, or -1 when any length is wrong.
int replyLength(uint16_t op)
{
    switch (static_cast<Op>(op)) {
    case Op::Hello: return 1;
    case Op::GetStatus: return sizeof(machine_status);
    case Op::GetPara: return sizeof(device_para);
    case Op::GetVersion: return sizeof(version_info);
    case Op::CheckAxisStop: return 4;
    default: return 0;
    }
}

void checkReply(uint16_t op, const sim::Reply &reply)
{
    // No refusals are configured: every status comes from the controller.
    FUZZ_CHECK(reply.status <= 0);
    if (tqd::wire::opName(op).empty())
        FUZZ_CHECK(reply.status == TQD_ERR_UNKNOWN_OPERATION);
    if (reply.status != TQD_OK) {
        FUZZ_CHECK(reply.payload.empty());
        return;
    }
    FUZZ_CHECK(static_cast<int>(reply.payload.size()) == replyLength(op));
    if (op == static_cast<uint16_t>(Op::GetStatus)) {
        machine_status s;
        std::memcpy(&s, reply.payload.data(), sizeof s);
        checkStatusRecord(s);
    } else if (op == static_cast<uint16_t>(Op::CheckAxisStop)) {
        tqd::wire::Reader r(reply.payload);
        const int32_t stopped = r.i32();
        FUZZ_CHECK(stopped == 0 || stopped == 1);
    }
}

void checkLogLine(const std::string &line)
{
    FUZZ_CHECK(line.compare(0, 8, "request ") == 0);
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        FUZZ_CHECK(b >= 0x20 && b != 0x7f);
    }
}

void checkController(const sim::ControllerCore &core)
{
    const machine_status s = core.status();
    checkStatusRecord(s);
    FUZZ_CHECK((s.machine_run_status == TQD_RUN_AUTO) == core.programRunning());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    sim::ControllerCore core;
    sim::RequestDispatcher dispatcher(core);
    dispatcher.setRequestLogger(checkLogLine);

    tqd::wire::FrameAssembler rx;
    rx.feed(data, size);
    tqd::wire::Header header;
    std::vector<uint8_t> payload;
    while (rx.next(header, payload)) {
        // A session answers frames of the wrong kind itself.
        if (header.kind != tqd::wire::Request)
            continue;
        checkReply(header.op, dispatcher.handle(header.op, payload));
        core.advance((header.seq % 1024) / 1000.0);
        checkController(core);
    }
    // Let what the requests started run on for a while.
    core.advance(2.0);
    checkController(core);
    return 0;
}
