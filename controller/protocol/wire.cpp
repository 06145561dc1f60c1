/*
 * Converts headers and payload fields to and from little-endian bytes, and cuts a received stream
 * into frames. Integers wider than a byte pass through putLe and getLe, and floats travel as their
 * 32-bit pattern, so Writer and Reader mirror each other field by field. On the way out a Writer's
 * bytes go to makeFrame, which puts the header in front. On the way in, feed() appends whatever
 * arrived and next() is called until it returns false; the payload it hands out can then be read
 * with a Reader. Failures in Reader and FrameAssembler are sticky.
 */
#include "wire.h"

#include <cstring>

namespace tqd::wire {

namespace {

struct OpNameEntry {
    Op op;
    const char *name;
};

// Both name lookups scan this table, so a new Op needs a row here or it has no name in either
// direction. The order of rows does not matter.
const OpNameEntry kOpNames[] = {
    {Op::Hello, "hello"},
    {Op::GetStatus, "get-status"},
    {Op::GetPara, "get-para"},
    {Op::SetPara, "set-para"},
    {Op::GetVersion, "get-version"},
    {Op::Jog, "jog"},
    {Op::Home, "home"},
    {Op::Stop, "stop"},
    {Op::Pause, "pause"},
    {Op::Resume, "resume"},
    {Op::SetOutput, "set-output"},
    {Op::Line2, "line2"},
    {Op::Line3, "line3"},
    {Op::Arc2, "arc2"},
    {Op::Download, "download"},
    {Op::StartAuto, "start-auto"},
    {Op::StopAuto, "stop-auto"},
    {Op::DeleteScript, "delete-script"},
    {Op::CheckAxisStop, "check-axis-stop"},
};

// Shifting makes the result independent of the host's byte order: 0x0102 with n = 2 becomes 02 01.
// n must not exceed 4, the width of v.
void putLe(uint8_t *out, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getLe(const uint8_t *in, int n)
{
    uint32_t v = 0;
    // Widen before shifting: a byte promoted to int could otherwise be shifted into the sign bit.
    for (int i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return v;
}

} // namespace

std::string opName(uint16_t op)
{
    for (const auto &e : kOpNames)
        if (static_cast<uint16_t>(e.op) == op)
            return e.name;
    return {};
}

bool opFromName(const std::string &name, uint16_t &op)
{
    for (const auto &e : kOpNames) {
        if (name == e.name) {
            op = static_cast<uint16_t>(e.op);
            return true;
        }
    }
    return false;
}

// Writes h.length as given, without checking it against kMaxPayload or the real payload; makeFrame
// sets it from the payload.
void encodeHeader(const Header &h, uint8_t out[kHeaderSize])
{
    out[0] = kMagic0;
    out[1] = kMagic1;
    out[2] = kProtocolVersion;
    out[3] = h.kind;
    putLe(out + 4, h.op, 2);
    putLe(out + 6, h.seq, 2);
    putLe(out + 8, static_cast<uint32_t>(h.status), 4);
    putLe(out + 12, h.length, 4);
}

// Leaves h untouched unless the result is Ok. The operation code and status are not judged here,
// so an unknown op still passes.
HeaderCheck decodeHeader(const uint8_t in[kHeaderSize], Header &h)
{
    if (in[0] != kMagic0 || in[1] != kMagic1)
        return HeaderCheck::BadMagic;
    if (in[2] != kProtocolVersion)
        return HeaderCheck::BadVersion;
    if (in[3] != Request && in[3] != Reply)
        return HeaderCheck::BadKind;
    Header out;
    out.kind = in[3];
    out.op = static_cast<uint16_t>(getLe(in + 4, 2));
    out.seq = static_cast<uint16_t>(getLe(in + 6, 2));
    out.status = static_cast<int32_t>(getLe(in + 8, 4));
    out.length = getLe(in + 12, 4);
    // Refusing the length here keeps the assembler from buffering towards an absurd size: 1048640
    // bytes still pass, 1048641 do not.
    if (out.length > kMaxPayload)
        return HeaderCheck::TooLong;
    h = out;
    return HeaderCheck::Ok;
}

std::vector<uint8_t> makeFrame(Header h, const std::vector<uint8_t> &payload)
{
    h.length = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> out(kHeaderSize + payload.size());
    encodeHeader(h, out.data());
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!payload.empty())
        std::memcpy(out.data() + kHeaderSize, payload.data(), payload.size());
    return out;
}

Writer &Writer::u8(uint8_t v)
{
    buf_.push_back(v);
    return *this;
}

Writer &Writer::u16(uint16_t v)
{
    uint8_t b[2];
    putLe(b, v, 2);
    return bytes(b, 2);
}

Writer &Writer::u32(uint32_t v)
{
    uint8_t b[4];
    putLe(b, v, 4);
    return bytes(b, 4);
}

Writer &Writer::i32(int32_t v)
{
    return u32(static_cast<uint32_t>(v));
}

Writer &Writer::f32(float v)
{
    uint32_t bits;
    // Copies the bit pattern, not the value: 1.0f becomes 0x3F800000 and goes out as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}

Writer &Writer::bytes(const void *data, std::size_t n)
{
    const auto *p = static_cast<const uint8_t *>(data);
    buf_.insert(buf_.end(), p, p + n);
    return *this;
}

Writer &Writer::name(const std::string &s)
{
    // The length has to fit its single byte, so a name of 300 bytes is silently cut to its first
    // 255.
    const std::size_t n = s.size() > 255 ? 255 : s.size();
    u8(static_cast<uint8_t>(n));
    return bytes(s.data(), n);
}

const uint8_t *Reader::take(std::size_t n)
{
    // pos_ never exceeds n_, so the subtraction cannot wrap, whereas pos_ + n could for a huge n.
    // After one failure even a shorter read fails: with 3 bytes left, u32() fails and a following
    // u8() yields 0 as well.
    if (!ok_ || n > n_ - pos_) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t *p = p_ + pos_;
    pos_ += n;
    return p;
}

uint8_t Reader::u8()
{
    const uint8_t *p = take(1);
    return p ? p[0] : 0;
}

uint16_t Reader::u16()
{
    const uint8_t *p = take(2);
    return p ? static_cast<uint16_t>(getLe(p, 2)) : 0;
}

uint32_t Reader::u32()
{
    const uint8_t *p = take(4);
    return p ? getLe(p, 4) : 0;
}

int32_t Reader::i32()
{
    return static_cast<int32_t>(u32());
}

float Reader::f32()
{
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

bool Reader::bytes(void *out, std::size_t n)
{
    const uint8_t *p = take(n);
    if (!p)
        return false;
    if (n)
        std::memcpy(out, p, n);
    return true;
}

// An empty result can be a valid zero-length name or a failure; only ok() tells them apart.
std::string Reader::name(std::size_t maxLen)
{
    const uint8_t n = u8();
    if (!ok_)
        return {};
    if (n > maxLen) {
        ok_ = false;
        return {};
    }
    const uint8_t *p = take(n);
    return p ? std::string(reinterpret_cast<const char *>(p), n) : std::string();
}

void FrameAssembler::feed(const uint8_t *data, std::size_t n)
{
    // After a bad header there is no known place where the next frame starts, so further bytes are
    // discarded.
    if (failed_ || n == 0)
        return;
    // Drop consumed bytes before growing, so the buffer stays bounded by one frame.
    if (start_ > 0 && start_ == buf_.size()) {
        buf_.clear();
        start_ = 0;
    } else if (start_ > 64 * 1024) {
        // Erasing moves the unread tail to the front, so it waits until more than 64 KiB are
        // consumed rather than running on each feed.
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buf_.insert(buf_.end(), data, data + n);
}

bool FrameAssembler::next(Header &h, std::vector<uint8_t> &payload)
{
    // False means either that more bytes are needed or that the stream has failed; callers must
    // check failed() to know which.
    if (failed_ || buffered() < kHeaderSize)
        return false;
    Header hdr;
    const HeaderCheck check = decodeHeader(buf_.data() + start_, hdr);
    if (check != HeaderCheck::Ok) {
        failed_ = true;
        failure_ = check;
        return false;
    }
    // start_ has not moved yet, so the next call decodes the same header again. With a length of
    // 10, 20 buffered bytes give false; at 26 the frame is complete and start_ advances by 26.
    if (buffered() < kHeaderSize + hdr.length)
        return false;
    const uint8_t *p = buf_.data() + start_ + kHeaderSize;
    // The payload is copied out because a later feed() may move or reallocate the buffer.
    payload.assign(p, p + hdr.length);
    start_ += kHeaderSize + hdr.length;
    h = hdr;
    return true;
}

} // namespace tqd::wire
