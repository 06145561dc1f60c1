/*
 * Carries one decoded request frame from the wire to the controller core and turns the outcome
 * into a reply. handle() counts the operation and selects a handler, which reads its fields in
 * wire order, describes them in a log line and passes both to admit(). Only when admit() agrees
 * does the handler check values and call the core, so malformed and refused requests never reach
 * it. Most of the judgement on ranges and states is the core's, whose result code goes back as the
 * reply's status. Counters, refusals and the logger are shared by all sessions that use the
 * dispatcher.
 */
#include "requestdispatcher.h"

#include "controllercore.h"
#include "requestlogline.h"
#include "tqd2810api.h"
#include "wire.h"

#include <cmath>
#include <initializer_list>

namespace sim {

using tqd::wire::Op;
using tqd::wire::Reader;
using tqd::wire::Writer;

namespace {

// Names arrive with a one-byte length; the controller judges their content.
constexpr std::size_t kMaxWireName = 255;

// A reply that carries a result code and leaves the payload as a new Reply has it.
Reply status(int32_t code)
{
    Reply r;
    r.status = code;
    return r;
}

// The status stays at the default of a new Reply; only the payload is filled.
Reply withPayload(std::vector<uint8_t> payload)
{
    Reply r;
    r.payload = std::move(payload);
    return r;
}

// Catches NaN as well as both infinities. A NaN compares false with everything, so it could slip
// through range checks written as plain comparisons.
bool allFinite(std::initializer_list<float> values)
{
    for (const float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Sends the object's memory as it stands, padding included, so both ends must agree on the
// record's layout and byte order. Record must be trivially copyable: a pointer or std::string
// member would send an address, not its content.
template <typename Record>
std::vector<uint8_t> rawRecord(const Record &record)
{
    return Writer().bytes(&record, sizeof record).take();
}

// A fixed-width text field up to its first zero byte.
std::string textField(const char *field, std::size_t width)
{
    // The width bounds the search because a field that is filled completely has no zero byte:
    // "abc" in a field of 3 yields all three characters.
    std::size_t n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

} // namespace

// State of one request while its handler runs. Reading from payload moves it forward, so the
// fields can be taken once only and in wire order. op is kept because some handlers serve two
// operations and tell them apart by it.
struct RequestDispatcher::Decoded {
    uint16_t op;
    std::string name;
    Reader payload;
};

RequestDispatcher::RequestDispatcher(ControllerCore &core) : core_(core) {}

// A second refusal for the same operation replaces the first, and it holds for all later requests.
// The operation must be one that handlerOf() knows, since others are answered before refusals are
// looked up.
void RequestDispatcher::refuse(uint16_t op, int32_t code)
{
    refusals_[op] = code;
}

// An empty function turns logging off; admit() tests for it before the call.
void RequestDispatcher::setRequestLogger(std::function<void(const std::string &)> logger)
{
    logger_ = std::move(logger);
}

RequestDispatcher::Handler RequestDispatcher::handlerOf(uint16_t op)
{
    // A code from the wire that matches no enumerator passes through the switch to the null
    // return. Without a default label, a compiler that warns about unhandled enumerators can point
    // out a new Op that has no handler.
    switch (static_cast<Op>(op)) {
    case Op::Hello: return &RequestDispatcher::hello;
    case Op::GetStatus: return &RequestDispatcher::getStatus;
    case Op::GetPara: return &RequestDispatcher::getPara;
    case Op::SetPara: return &RequestDispatcher::setPara;
    case Op::GetVersion: return &RequestDispatcher::getVersion;
    case Op::Jog: return &RequestDispatcher::jog;
    case Op::Home: return &RequestDispatcher::home;
    case Op::Stop: return &RequestDispatcher::stop;
    case Op::Pause:
    case Op::Resume: return &RequestDispatcher::pauseOrResume;
    case Op::SetOutput: return &RequestDispatcher::setOutput;
    case Op::Line2: return &RequestDispatcher::line2;
    case Op::Line3: return &RequestDispatcher::line3;
    case Op::Arc2: return &RequestDispatcher::arc2;
    case Op::Download: return &RequestDispatcher::download;
    case Op::StartAuto:
    case Op::DeleteScript: return &RequestDispatcher::startOrDelete;
    case Op::StopAuto: return &RequestDispatcher::stopAuto;
    case Op::CheckAxisStop: return &RequestDispatcher::checkAxisStop;
    }
    return nullptr;
}

// Runs the request to its end before it returns. The caller gets a reply on every path, including
// for operations that do not exist.
Reply RequestDispatcher::handle(uint16_t op, const std::vector<uint8_t> &payload)
{
    // Counted before anything is judged, so unknown, malformed and refused requests are included.
    ++counts_[op];
    const Handler handler = handlerOf(op);
    if (!handler)
        return status(TQD_ERR_UNKNOWN_OPERATION);
    Decoded request{op, tqd::wire::opName(op), Reader(payload)};
    return (this->*handler)(request);
}

// The common gate of the handlers. It must be called after all fields are read and before the core
// is touched. On false, reply holds the answer to send; on true, reply is left alone and the
// handler makes its own.
bool RequestDispatcher::admit(Decoded &request, const std::string &logLine, Reply &reply)
{
    // Bytes left over mean that client and simulator disagree about the layout, so none of the
    // fields can be relied on. This comes before logging and refusals: a malformed request leaves
    // no log line and gets the protocol error even if its operation is set to be refused.
    if (!request.payload.atEnd()) {
        reply = status(TQD_ERR_PROTOCOL);
        return false;
    }
    // Status polls and greetings are kept out of the log, where frequent polling would bury the
    // commands. Their handlers therefore pass an empty line.
    const bool quiet = request.op == uint16_t(Op::GetStatus) || request.op == uint16_t(Op::Hello);
    if (logger_ && !quiet)
        logger_(logLine);
    // Looked up after logging, so a refused request still shows in the log although the core never
    // sees it.
    const auto refusal = refusals_.find(request.op);
    if (refusal != refusals_.end()) {
        reply = status(refusal->second);
        return false;
    }
    return true;
}

Reply RequestDispatcher::hello(Decoded &request)
{
    Reader &r = request.payload;
    const uint8_t version = r.u8();
    // The value is dropped, but it must be read or admit() would find four bytes left and reject
    // the greeting.
    r.u32(); // the library's version, for information only
    Reply reply;
    if (!admit(request, {}, reply))
        return reply;
    // Checked after admit(), so an injected refusal of the greeting takes precedence over a
    // version mismatch.
    if (version != tqd::wire::kProtocolVersion)
        return status(TQD_ERR_VERSION);
    return withPayload(Writer().u8(tqd::wire::kProtocolVersion).take());
}

Reply RequestDispatcher::getStatus(Decoded &request)
{
    Reply reply;
    if (!admit(request, {}, reply))
        return reply;
    return withPayload(rawRecord(core_.status()));
}

Reply RequestDispatcher::getPara(Decoded &request)
{
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).text(), reply))
        return reply;
    return withPayload(rawRecord(core_.para()));
}

Reply RequestDispatcher::setPara(Decoded &request)
{
    // Zeroed first so that the log line below, which is built before admit() judges the payload,
    // works on defined values.
    device_para p{};
    // The record arrives as raw memory, the counterpart of what getPara() sends through
    // rawRecord(), so a change to device_para changes both messages.
    request.payload.bytes(&p, sizeof p);
    const auto line = RequestLogLine(request.name)
                          .add("id", p.id)
                          .add("baud232", p.baud232)
                          .add("baud485", p.baud485)
                          .add("ip", textField(p.ip, sizeof p.ip))
                          .add("port", p.port)
                          .add("div", p.div, 3)
                          .add("lead", p.lead, 3)
                          .add("soft_limit_max", p.soft_limit_max, 3)
                          .add("soft_limit_min", p.soft_limit_min, 3)
                          .add("home_time", p.home_time, 3);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    // The core decides whether the values are acceptable; its code is the whole answer.
    return status(core_.setPara(p));
}

Reply RequestDispatcher::getVersion(Decoded &request)
{
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).text(), reply))
        return reply;
    // Zeroed because the whole record is sent: anything not set below goes out as zero and not as
    // stray memory.
    version_info v{};
    v.firmware_version = core_.firmwareVersion();
    v.serial_number = core_.serialNumber();
    return withPayload(rawRecord(v));
}

Reply RequestDispatcher::jog(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t axis = r.i32();
    // Each declarator is complete before the next begins, so the reads follow the wire order.
    // Placed directly in a call's argument list they could run in any order and swap values.
    const float position = r.f32(), speed = r.f32(), acc = r.f32(), dec = r.f32();
    const int32_t mode = r.i32();
    const auto line = RequestLogLine(request.name)
                          .add("axis", axis)
                          .add("position", position)
                          .add("speed", speed)
                          .add("acc", acc)
                          .add("dec", dec)
                          .add("mode", mode);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    // Follows admit(), so a jog with a NaN speed is logged, and an injected refusal wins over the
    // bad-argument code. The integers need no such test and go to the core as sent.
    if (!allFinite({position, speed, acc, dec}))
        return status(TQD_ERR_BAD_ARGUMENT);
    return status(core_.jog(axis, position, speed, acc, dec, mode));
}

Reply RequestDispatcher::home(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t axis = r.i32();
    // The third float is the third argument of core_.home() after the axis; the order here must
    // match both the sender and that call.
    const float speed = r.f32(), acc = r.f32(), fall = r.f32();
    const int32_t direction = r.i32();
    const auto line = RequestLogLine(request.name)
                          .add("axis", axis)
                          .add("speed", speed)
                          .add("acc", acc)
                          .add("fall", fall)
                          .add("direction", direction);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    if (!allFinite({speed, acc, fall}))
        return status(TQD_ERR_BAD_ARGUMENT);
    return status(core_.home(axis, speed, acc, fall, direction));
}

Reply RequestDispatcher::stop(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t axis = r.i32(), mode = r.i32();
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).add("axis", axis).add("mode", mode).text(), reply))
        return reply;
    // Axis and mode are not range-checked here; the core's code tells the client if it rejects
    // them.
    return status(core_.stop(axis, mode));
}

Reply RequestDispatcher::pauseOrResume(Decoded &request)
{
    const int32_t axis = request.payload.i32();
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).add("axis", axis).text(), reply))
        return reply;
    // The two operations have the same payload, a single axis, and differ only in the core method
    // called.
    return status(request.op == uint16_t(Op::Pause) ? core_.pause(axis) : core_.resume(axis));
}

Reply RequestDispatcher::setOutput(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t output = r.i32(), level = r.i32();
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).add("output", output).add("level", level).text(), reply))
        return reply;
    return status(core_.setOutput(output, level));
}

Reply RequestDispatcher::line2(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t mask = r.i32();
    // The two end values are passed on in wire order together with the mask; this handler does not
    // match them to axes.
    const float end1 = r.f32(), end2 = r.f32(), speed = r.f32(), acc = r.f32(), dec = r.f32();
    const auto line = RequestLogLine(request.name)
                          .add("mask", mask)
                          .add("end1", end1)
                          .add("end2", end2)
                          .add("speed", speed)
                          .add("acc", acc)
                          .add("dec", dec);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    if (!allFinite({end1, end2, speed, acc, dec}))
        return status(TQD_ERR_BAD_ARGUMENT);
    return status(core_.line2(mask, end1, end2, speed, acc, dec));
}

Reply RequestDispatcher::line3(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t mask = r.i32();
    const float x = r.f32(), y = r.f32(), z = r.f32(), speed = r.f32(), acc = r.f32(), dec = r.f32();
    const auto line = RequestLogLine(request.name)
                          .add("mask", mask)
                          .add("x", x)
                          .add("y", y)
                          .add("z", z)
                          .add("speed", speed)
                          .add("acc", acc)
                          .add("dec", dec);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    // One non-finite value rejects the whole move, so the core is never given part of it.
    if (!allFinite({x, y, z, speed, acc, dec}))
        return status(TQD_ERR_BAD_ARGUMENT);
    return status(core_.line3(mask, x, y, z, speed, acc, dec));
}

Reply RequestDispatcher::arc2(Decoded &request)
{
    Reader &r = request.payload;
    const int32_t mask = r.i32();
    const float end1 = r.f32(), end2 = r.f32(), centre1 = r.f32(), centre2 = r.f32(), radius = r.f32();
    // Direction comes last on the wire, behind all eight floats, and not beside the mask. With the
    // mask that makes ten fields, which core_.arc2() takes in the same order.
    const float speed = r.f32(), acc = r.f32(), dec = r.f32();
    const int32_t direction = r.i32();
    const auto line = RequestLogLine(request.name)
                          .add("mask", mask)
                          .add("end1", end1)
                          .add("end2", end2)
                          .add("centre1", centre1)
                          .add("centre2", centre2)
                          .add("radius", radius)
                          .add("speed", speed)
                          .add("acc", acc)
                          .add("dec", dec)
                          .add("direction", direction);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    if (!allFinite({end1, end2, centre1, centre2, radius, speed, acc, dec}))
        return status(TQD_ERR_BAD_ARGUMENT);
    return status(core_.arc2(mask, end1, end2, centre1, centre2, radius, speed, acc, dec, direction));
}

Reply RequestDispatcher::download(Decoded &request)
{
    Reader &r = request.payload;
    const uint8_t kind = r.u8();
    const std::string fileName = r.name(kMaxWireName);
    const uint32_t size = r.u32();
    // The declared size must be exactly what follows.
    const uint8_t *data = r.ok() && size == r.remaining() ? r.take(size) : nullptr;
    const auto line = RequestLogLine(request.name)
                          .add("kind", static_cast<int32_t>(kind))
                          .add("name", fileName)
                          .add("bytes", size);
    // Returns before admit(), so a wrong size is neither logged nor open to refusal. A declared 0
    // with bytes still following passes this test, and admit() then rejects it for the leftover.
    if (size > 0 && !data)
        return status(TQD_ERR_PROTOCOL);
    Reply reply;
    if (!admit(request, line.text(), reply))
        return reply;
    // For an empty file data may be null; null plus 0 is a valid empty range, so bytes is simply
    // empty.
    const std::vector<uint8_t> bytes(data, data + size);
    // The limit itself is allowed: a program of exactly TQD_MAX_PROGRAM_BYTES reaches the core,
    // one byte more does not. The conditional evaluates one side only, so an oversized file is
    // never stored.
    if (kind == TQD_FILE_PROGRAM)
        return status(size > TQD_MAX_PROGRAM_BYTES ? TQD_ERR_FILE_TOO_LARGE : core_.storeProgram(fileName, bytes));
    if (kind == TQD_FILE_FIRMWARE)
        return status(size > TQD_MAX_FIRMWARE_BYTES ? TQD_ERR_FILE_TOO_LARGE : core_.updateFirmware(bytes));
    // An unknown kind is noticed last, after the request has been logged and could have been
    // refused.
    return status(TQD_ERR_BAD_KIND);
}

Reply RequestDispatcher::startOrDelete(Decoded &request)
{
    const std::string program = request.payload.name(kMaxWireName);
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).add("name", program).text(), reply))
        return reply;
    // Both operations carry just a program name, so op decides between starting and deleting.
    // Whether such a program exists is for the core to say.
    return status(request.op == uint16_t(Op::StartAuto) ? core_.startProgram(program)
                                                         : core_.deleteProgram(program));
}

Reply RequestDispatcher::stopAuto(Decoded &request)
{
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).text(), reply))
        return reply;
    return status(core_.stopProgram());
}

Reply RequestDispatcher::checkAxisStop(Decoded &request)
{
    const int32_t axis = request.payload.i32();
    Reply reply;
    if (!admit(request, RequestLogLine(request.name).add("axis", axis).text(), reply))
        return reply;
    const int stopped = core_.checkAxisStopped(axis);
    // The core's result has two meanings: below zero it is an error code and becomes the status,
    // otherwise it is the answer and travels as a 32-bit payload. A result of 1 is thus sent as
    // data, not as a status of 1.
    if (stopped < 0)
        return status(stopped);
    return withPayload(Writer().i32(stopped).take());
}

} // namespace sim
