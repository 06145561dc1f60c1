#include "requestdispatcher.h"

#include "controllercore.h"
#include "requestlogline.h"
#include "tqd2810library.h"
#include "wire.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace sim {

using tqd::wire::Op;
using tqd::wire::Reader;
using tqd::wire::Writer;

namespace {

// Names arrive with a one-byte length; the controller judges their content.
constexpr std::size_t kMaxWireName = 255;

Reply status(int32_t code)
{
    Reply r;
    r.status = code;
    return r;
}

Reply withPayload(std::vector<uint8_t> payload)
{
    Reply r;
    r.payload = std::move(payload);
    return r;
}

bool allFinite(std::initializer_list<float> values)
{
    for (const float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

template <typename Record>
std::vector<uint8_t> rawRecord(const Record &record)
{
    return Writer().bytes(&record, sizeof record).take();
}

std::string textField(const char *field, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

} // namespace

RequestDispatcher::RequestDispatcher(ControllerCore &core) : core_(core) {}

void RequestDispatcher::refuse(uint16_t op, int32_t code)
{
    refusals_[op] = code;
}

void RequestDispatcher::setRequestLogger(std::function<void(const std::string &)> logger)
{
    logger_ = std::move(logger);
}

Reply RequestDispatcher::handle(uint16_t op, const std::vector<uint8_t> &payload)
{
    ++counts_[op];
    return dispatch(op, payload);
}

bool RequestDispatcher::admit(uint16_t op, const std::string &logLine, Reply &reply)
{
    if (logger_ && !logLine.empty())
        logger_(logLine);
    const auto refusal = refusals_.find(op);
    if (refusal != refusals_.end()) {
        reply = status(refusal->second);
        return false;
    }
    return true;
}

Reply RequestDispatcher::dispatch(uint16_t op, const std::vector<uint8_t> &payload)
{
    Reader r(payload);
    const std::string name = tqd::wire::opName(op);
    Reply reply;

    switch (static_cast<Op>(op)) {
    case Op::Hello: {
        const uint8_t version = r.u8();
        r.u32(); // the library's version, for information only
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, {}, reply))
            return reply;
        if (version != tqd::wire::kProtocolVersion)
            return status(TQD_ERR_VERSION);
        return withPayload(Writer().u8(tqd::wire::kProtocolVersion).take());
    }
    case Op::GetStatus:
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, {}, reply))
            return reply;
        return withPayload(rawRecord(core_.status()));
    case Op::GetPara:
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).text(), reply))
            return reply;
        return withPayload(rawRecord(core_.para()));
    case Op::SetPara: {
        device_para p;
        if (!r.bytes(&p, sizeof p) || !r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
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
        if (!admit(op, line.text(), reply))
            return reply;
        return status(core_.setPara(p));
    }
    case Op::GetVersion: {
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).text(), reply))
            return reply;
        version_info v{};
        v.firmware_version = core_.firmwareVersion();
        v.serial_number = core_.serialNumber();
        return withPayload(rawRecord(v));
    }
    case Op::Jog: {
        const int32_t axis = r.i32();
        const float position = r.f32(), speed = r.f32(), acc = r.f32(), dec = r.f32();
        const int32_t mode = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
                              .add("axis", axis)
                              .add("position", position)
                              .add("speed", speed)
                              .add("acc", acc)
                              .add("dec", dec)
                              .add("mode", mode);
        if (!admit(op, line.text(), reply))
            return reply;
        if (!allFinite({position, speed, acc, dec}))
            return status(TQD_ERR_BAD_ARGUMENT);
        return status(core_.jog(axis, position, speed, acc, dec, mode));
    }
    case Op::Home: {
        const int32_t axis = r.i32();
        const float speed = r.f32(), acc = r.f32(), fall = r.f32();
        const int32_t direction = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
                              .add("axis", axis)
                              .add("speed", speed)
                              .add("acc", acc)
                              .add("fall", fall)
                              .add("direction", direction);
        if (!admit(op, line.text(), reply))
            return reply;
        if (!allFinite({speed, acc, fall}))
            return status(TQD_ERR_BAD_ARGUMENT);
        return status(core_.home(axis, speed, acc, fall, direction));
    }
    case Op::Stop: {
        const int32_t axis = r.i32(), mode = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).add("axis", axis).add("mode", mode).text(), reply))
            return reply;
        return status(core_.stop(axis, mode));
    }
    case Op::Pause:
    case Op::Resume: {
        const int32_t axis = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).add("axis", axis).text(), reply))
            return reply;
        return status(static_cast<Op>(op) == Op::Pause ? core_.pause(axis) : core_.resume(axis));
    }
    case Op::SetOutput: {
        const int32_t output = r.i32(), level = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).add("output", output).add("level", level).text(), reply))
            return reply;
        return status(core_.setOutput(output, level));
    }
    case Op::Line2: {
        const int32_t mask = r.i32();
        const float end1 = r.f32(), end2 = r.f32(), speed = r.f32(), acc = r.f32(), dec = r.f32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
                              .add("mask", mask)
                              .add("end1", end1)
                              .add("end2", end2)
                              .add("speed", speed)
                              .add("acc", acc)
                              .add("dec", dec);
        if (!admit(op, line.text(), reply))
            return reply;
        if (!allFinite({end1, end2, speed, acc, dec}))
            return status(TQD_ERR_BAD_ARGUMENT);
        return status(core_.line2(mask, end1, end2, speed, acc, dec));
    }
    case Op::Line3: {
        const int32_t mask = r.i32();
        const float x = r.f32(), y = r.f32(), z = r.f32(), speed = r.f32(), acc = r.f32(), dec = r.f32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
                              .add("mask", mask)
                              .add("x", x)
                              .add("y", y)
                              .add("z", z)
                              .add("speed", speed)
                              .add("acc", acc)
                              .add("dec", dec);
        if (!admit(op, line.text(), reply))
            return reply;
        if (!allFinite({x, y, z, speed, acc, dec}))
            return status(TQD_ERR_BAD_ARGUMENT);
        return status(core_.line3(mask, x, y, z, speed, acc, dec));
    }
    case Op::Arc2: {
        const int32_t mask = r.i32();
        const float end1 = r.f32(), end2 = r.f32(), centre1 = r.f32(), centre2 = r.f32(), radius = r.f32();
        const float speed = r.f32(), acc = r.f32(), dec = r.f32();
        const int32_t direction = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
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
        if (!admit(op, line.text(), reply))
            return reply;
        if (!allFinite({end1, end2, centre1, centre2, radius, speed, acc, dec}))
            return status(TQD_ERR_BAD_ARGUMENT);
        return status(core_.arc2(mask, end1, end2, centre1, centre2, radius, speed, acc, dec, direction));
    }
    case Op::Download: {
        const uint8_t kind = r.u8();
        const std::string fileName = r.name(kMaxWireName);
        const uint32_t size = r.u32();
        const uint8_t *data = r.ok() && size == r.remaining() ? r.take(size) : nullptr;
        if (!r.atEnd() || (size > 0 && !data))
            return status(TQD_ERR_PROTOCOL);
        const auto line = RequestLogLine(name)
                              .add("kind", static_cast<int32_t>(kind))
                              .add("name", fileName)
                              .add("bytes", size);
        if (!admit(op, line.text(), reply))
            return reply;
        const std::vector<uint8_t> bytes(data, data + size);
        if (kind == TQD_FILE_PROGRAM)
            return status(size > TQD_MAX_PROGRAM_BYTES ? TQD_ERR_FILE_TOO_LARGE
                                                       : core_.storeProgram(fileName, bytes));
        if (kind == TQD_FILE_FIRMWARE)
            return status(size > TQD_MAX_FIRMWARE_BYTES ? TQD_ERR_FILE_TOO_LARGE : core_.updateFirmware(bytes));
        return status(TQD_ERR_BAD_KIND);
    }
    case Op::StartAuto:
    case Op::DeleteScript: {
        const std::string program = r.name(kMaxWireName);
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).add("name", program).text(), reply))
            return reply;
        return status(static_cast<Op>(op) == Op::StartAuto ? core_.startProgram(program)
                                                           : core_.deleteProgram(program));
    }
    case Op::StopAuto:
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).text(), reply))
            return reply;
        return status(core_.stopProgram());
    case Op::CheckAxisStop: {
        const int32_t axis = r.i32();
        if (!r.atEnd())
            return status(TQD_ERR_PROTOCOL);
        if (!admit(op, RequestLogLine(name).add("axis", axis).text(), reply))
            return reply;
        const int stopped = core_.checkAxisStopped(axis);
        if (stopped < 0)
            return status(stopped);
        return withPayload(Writer().i32(stopped).take());
    }
    }
    return status(TQD_ERR_UNKNOWN_OPERATION);
}

} // namespace sim
