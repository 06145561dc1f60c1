// The library's reply decoding: the input is the byte stream a controller
// sends back. It is cut into frames twice, once whole and once in small
// pieces as a slow link delivers it, and both must give the same frames.
// Every frame is matched against the request it claims to answer, and its
// payload is decoded as the reply of every operation.
//
// Checked: a decoder either fills its record from exactly the reply's bytes
// or fails and leaves the record untouched; status names always end inside
// their entries; only replies with a status of 0 or below answer a request.
#include "fuzzcheck.h"
#include "payloadcodec.h"
#include "tqd2810api.h"
#include "wire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using tqd::lib::Payload;
using tqd::wire::Header;

struct Frame {
    Header header;
    Payload payload;
};

struct Cut {
    std::vector<Frame> frames;
    bool failed = false;
    tqd::wire::HeaderCheck failure = tqd::wire::HeaderCheck::Ok;
};

// Feeds the stream in pieces of the given sizes (cycled; empty: all at once).
Cut cutIntoFrames(const uint8_t *data, std::size_t size, const std::vector<std::size_t> &pieces)
{
    Cut cut;
    tqd::wire::FrameAssembler rx;
    std::size_t pos = 0;
    for (std::size_t k = 0; pos < size; ++k) {
        const std::size_t n = pieces.empty() ? size : std::min(pieces[k % pieces.size()], size - pos);
        rx.feed(data + pos, n);
        pos += n;
        Frame f;
        while (rx.next(f.header, f.payload))
            cut.frames.push_back(f);
    }
    cut.failed = rx.failed();
    cut.failure = rx.failure();
    return cut;
}

bool sameHeader(const Header &a, const Header &b)
{
    return a.kind == b.kind && a.op == b.op && a.seq == b.seq && a.status == b.status && a.length == b.length;
}

// A record filled with a pattern no decoder writes, to see that a failed
// decode leaves it alone.
template <typename Record>
Record canary()
{
    Record r;
    std::memset(&r, 0xA5, sizeof r);
    return r;
}

template <typename Record>
bool untouched(const Record &r)
{
    const Record c = canary<Record>();
    return std::memcmp(&r, &c, sizeof r) == 0;
}

void decodeAsEveryReply(const Payload &payload)
{
    const int hello = tqd::lib::decodeHello(payload);
    FUZZ_CHECK(hello == TQD_OK || hello == TQD_ERR_VERSION || hello == TQD_ERR_PROTOCOL);
    FUZZ_CHECK((hello != TQD_ERR_PROTOCOL) == (payload.size() == 1));

    machine_status status = canary<machine_status>();
    if (tqd::lib::decodeStatus(payload, status) == TQD_OK) {
        FUZZ_CHECK(payload.size() == sizeof status);
        for (std::size_t i = 0; i < TQD_MAX_PROGRAMS; ++i) {
            // Every name is the sent bytes up to the entry's end, where a
            // terminator replaces the last byte.
            const char *sent = reinterpret_cast<const char *>(payload.data()) + offsetof(machine_status, file_name)
                + i * sizeof status.file_name[i];
            FUZZ_CHECK(status.file_name[i][sizeof status.file_name[i] - 1] == '\0');
            FUZZ_CHECK(std::memcmp(status.file_name[i], sent, sizeof status.file_name[i] - 1) == 0);
        }
        FUZZ_CHECK(std::memcmp(&status, payload.data(), offsetof(machine_status, file_name)) == 0);
    } else {
        FUZZ_CHECK(payload.size() != sizeof status);
        FUZZ_CHECK(untouched(status));
    }

    device_para para = canary<device_para>();
    if (tqd::lib::decodePara(payload, para) == TQD_OK) {
        FUZZ_CHECK(tqd::lib::encodePara(para) == payload);
    } else {
        FUZZ_CHECK(payload.size() != sizeof para);
        FUZZ_CHECK(untouched(para));
    }

    version_info version = canary<version_info>();
    if (tqd::lib::decodeVersion(payload, version) == TQD_OK) {
        FUZZ_CHECK(payload.size() == sizeof version);
        FUZZ_CHECK(version.library_version == TQD2810_LIBRARY_VERSION);
        FUZZ_CHECK(std::memcmp(&version.firmware_version, payload.data(), 4) == 0);
        FUZZ_CHECK(std::memcmp(&version.serial_number, payload.data() + 8, 4) == 0);
    } else {
        FUZZ_CHECK(payload.size() != sizeof version);
        FUZZ_CHECK(untouched(version));
    }

    const int stopped = tqd::lib::decodeAxisStopped(payload);
    FUZZ_CHECK(stopped == 0 || stopped == 1 || stopped == TQD_ERR_PROTOCOL);
    if (stopped != TQD_ERR_PROTOCOL)
        FUZZ_CHECK(payload.size() == 4);

    FUZZ_CHECK((tqd::lib::decodeEmpty(payload) == TQD_OK) == payload.empty());
}

void matchAgainstRequests(const Header &received)
{
    Header request;
    request.kind = tqd::wire::Request;
    request.op = received.op;
    request.seq = received.seq;
    const tqd::lib::ReplyMatch match = tqd::lib::matchReply(request, received);
    // A reply answers only the request of its own operation and sequence,
    // and only with a status the library can hand to its caller.
    if (match == tqd::lib::ReplyMatch::Answer)
        FUZZ_CHECK(received.kind == tqd::wire::Reply && received.status <= 0);

    Header other = request;
    other.op = static_cast<uint16_t>(received.op ^ 1);
    FUZZ_CHECK(tqd::lib::matchReply(other, received) != tqd::lib::ReplyMatch::Answer);
    other = request;
    other.seq = static_cast<uint16_t>(received.seq + 1);
    FUZZ_CHECK(tqd::lib::matchReply(other, received) != tqd::lib::ReplyMatch::Answer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const Cut whole = cutIntoFrames(data, size, {});
    const Cut pieces = cutIntoFrames(data, size, {1, 7, 2, 16, 3, 5});
    FUZZ_CHECK(whole.frames.size() == pieces.frames.size());
    FUZZ_CHECK(whole.failed == pieces.failed && whole.failure == pieces.failure);
    for (std::size_t i = 0; i < whole.frames.size(); ++i) {
        FUZZ_CHECK(sameHeader(whole.frames[i].header, pieces.frames[i].header));
        FUZZ_CHECK(whole.frames[i].payload == pieces.frames[i].payload);
    }

    for (const Frame &f : whole.frames) {
        FUZZ_CHECK(f.header.length == f.payload.size());
        matchAgainstRequests(f.header);
        decodeAsEveryReply(f.payload);
    }
    return 0;
}
