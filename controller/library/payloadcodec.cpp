/*
 * Translates between the arguments and records of the exported calls and the byte payloads of
 * requests and replies. Each encoder writes its fields in a fixed order, and that order is the
 * layout the controller reads. The decoders refuse a reply of the wrong shape with
 * TQD_ERR_PROTOCOL before its values are used, and matchReply decides beforehand whether a
 * received frame belongs to a request at all. No state is kept between calls.
 */
#include "payloadcodec.h"

#include "wire.h"

#include <cstring>

namespace tqd::lib {

using wire::Reader;
using wire::Writer;

Payload encodeHello()
{
    return Writer().u8(wire::kProtocolVersion).u32(TQD2810_LIBRARY_VERSION).take();
}

Payload encodeJog(int axis, float position, float speed, float acc, float dec, int mode)
{
    return Writer().i32(axis).f32(position).f32(speed).f32(acc).f32(dec).i32(mode).take();
}

Payload encodeHome(int axis, float speed, float acc, float fall, int direction)
{
    return Writer().i32(axis).f32(speed).f32(acc).f32(fall).i32(direction).take();
}

Payload encodeTwoInts(int a, int b)
{
    return Writer().i32(a).i32(b).take();
}

Payload encodeOneInt(int a)
{
    return Writer().i32(a).take();
}

Payload encodeLine2(int mask, float end1, float end2, float speed, float acc, float dec)
{
    return Writer().i32(mask).f32(end1).f32(end2).f32(speed).f32(acc).f32(dec).take();
}

Payload encodeLine3(int mask, float x, float y, float z, float speed, float acc, float dec)
{
    return Writer().i32(mask).f32(x).f32(y).f32(z).f32(speed).f32(acc).f32(dec).take();
}

Payload encodeArc2(int mask, float end1, float end2, float centre1, float centre2, float radius, float speed,
                   float acc, float dec, int direction)
{
    return Writer()
        .i32(mask)
        .f32(end1)
        .f32(end2)
        .f32(centre1)
        .f32(centre2)
        .f32(radius)
        .f32(speed)
        .f32(acc)
        .f32(dec)
        .i32(direction)
        .take();
}

Payload encodePara(const device_para &para)
{
    // The record goes out as its raw memory image, so its member order, sizes and padding are part
    // of the protocol; changing the struct changes the wire format.
    return Writer().bytes(&para, sizeof para).take();
}

Payload encodeName(const std::string &name)
{
    return Writer().name(name).take();
}

Payload encodeDownload(int kind, const std::string &name, const std::vector<uint8_t> &data)
{
    Writer w;
    // The narrowing casts rely on the caller: the download call admits just two kinds and limits
    // the size before it gets here. The length precedes the data so that the receiver knows how
    // much follows.
    w.u8(static_cast<uint8_t>(kind)).name(name).u32(static_cast<uint32_t>(data.size()));
    w.bytes(data.data(), data.size());
    return w.take();
}

ReplyMatch matchReply(const wire::Header &request, const wire::Header &received)
{
    if (received.kind != wire::Reply)
        return ReplyMatch::OutOfStep;
    // The number is compared before the op because a late reply usually belongs to a different op.
    // With request 8 waiting, a reply numbered 7 is Late whatever its op, and does not count as a
    // broken stream.
    if (received.seq != request.seq)
        return ReplyMatch::Late;
    // With the right number, a different op or a positive status cannot be a valid answer, since
    // statuses are zero or negative.
    if (received.op != request.op || received.status > 0)
        return ReplyMatch::OutOfStep;
    return ReplyMatch::Answer;
}

int decodeHello(const Payload &reply)
{
    Reader r(reply);
    const uint8_t version = r.u8();
    // Tested before the version, so leftover bytes count as a protocol error and not as a version
    // mismatch.
    if (!r.atEnd())
        return TQD_ERR_PROTOCOL;
    return version == wire::kProtocolVersion ? TQD_OK : TQD_ERR_VERSION;
}

int decodeStatus(const Payload &reply, machine_status &out)
{
    // The exact size is required because the copy below always takes a whole record from the
    // reply.
    if (reply.size() != sizeof(machine_status))
        return TQD_ERR_PROTOCOL;
    std::memcpy(&out, reply.data(), sizeof out);
    // Callers read the names as C strings: guarantee each one ends inside its entry.
    for (auto &name : out.file_name)
        name[sizeof name - 1] = '\0';
    return TQD_OK;
}

int decodePara(const Payload &reply, device_para &out)
{
    if (reply.size() != sizeof(device_para))
        return TQD_ERR_PROTOCOL;
    std::memcpy(&out, reply.data(), sizeof out);
    return TQD_OK;
}

int decodeVersion(const Payload &reply, version_info &out)
{
    if (reply.size() != sizeof(version_info))
        return TQD_ERR_PROTOCOL;
    std::memcpy(&out, reply.data(), sizeof out);
    // Replaces whatever the controller sent in this field with the version this library was built
    // with.
    out.library_version = TQD2810_LIBRARY_VERSION;
    return TQD_OK;
}

int decodeAxisStopped(const Payload &reply)
{
    Reader r(reply);
    const int32_t value = r.i32();
    // Only 0 and 1 pass, because the value is returned in the same int as the error codes and
    // another number could be mistaken for one.
    if (!r.atEnd() || (value != 0 && value != 1))
        return TQD_ERR_PROTOCOL;
    return value;
}

int decodeEmpty(const Payload &reply)
{
    return reply.empty() ? TQD_OK : TQD_ERR_PROTOCOL;
}

} // namespace tqd::lib
