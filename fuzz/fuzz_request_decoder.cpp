// The simulator's request decoder: the input is the byte stream a client
// sends. It is cut into frames as a client session does, and every request
// goes through the dispatcher to a fresh in-memory controller. Between
// requests the virtual clock advances by the frame's sequence number in
// milliseconds (modulo 1024), so that moves and downloaded programs run
// while later requests arrive.
//
// Checked: the library reads every successful reply as its operation's
// reply, request log lines stay single lines, and the controller's status
// stays well-formed.
#include "controllercore.h"
#include "fuzzcheck.h"
#include "payloadcodec.h"
#include "requestdispatcher.h"
#include "statuscheck.h"
#include "tqd2810api.h"
#include "wire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tqd::wire::Op;

// What the library makes of the reply, as its operation's decoder reads it.
int libraryVerdict(uint16_t op, const std::vector<uint8_t> &payload)
{
    switch (static_cast<Op>(op)) {
    case Op::Hello: return tqd::lib::decodeHello(payload);
    case Op::GetStatus: {
        machine_status s;
        return tqd::lib::decodeStatus(payload, s);
    }
    case Op::GetPara: {
        device_para p;
        return tqd::lib::decodePara(payload, p);
    }
    case Op::GetVersion: {
        version_info v;
        return tqd::lib::decodeVersion(payload, v);
    }
    case Op::CheckAxisStop: {
        const int stopped = tqd::lib::decodeAxisStopped(payload);
        return stopped == 0 || stopped == 1 ? TQD_OK : stopped;
    }
    default: return tqd::lib::decodeEmpty(payload);
    }
}

void checkReply(const tqd::wire::Header &request, const sim::Reply &reply)
{
    // No refusals are configured: every status comes from the controller.
    FUZZ_CHECK(reply.status <= 0);
    if (tqd::wire::opName(request.op).empty())
        FUZZ_CHECK(reply.status == TQD_ERR_UNKNOWN_OPERATION);
    if (reply.status != TQD_OK) {
        FUZZ_CHECK(reply.payload.empty());
        return;
    }
    // The library accepts the reply frame as the answer and can read it.
    tqd::wire::Header answer = request;
    answer.kind = tqd::wire::Reply;
    answer.status = reply.status;
    FUZZ_CHECK(tqd::lib::matchReply(request, answer) == tqd::lib::ReplyMatch::Answer);
    FUZZ_CHECK(libraryVerdict(request.op, reply.payload) == TQD_OK);
    if (request.op == static_cast<uint16_t>(Op::GetStatus)) {
        machine_status s;
        std::memcpy(&s, reply.payload.data(), sizeof s);
        checkStatusRecord(s);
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
        checkReply(header, dispatcher.handle(header.op, payload));
        core.advance((header.seq % 1024) / 1000.0);
        checkController(core);
    }
    // Let what the requests started run on for a while.
    core.advance(2.0);
    checkController(core);
    return 0;
}
