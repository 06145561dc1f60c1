// Frames of the controller link protocol, shared by the controller library and
// the simulator. docs/protocol.md describes the format; this file is its
// single implementation of framing and of bounds-checked field access.
#ifndef TQD_WIRE_H
#define TQD_WIRE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tqd::wire {

constexpr uint8_t kMagic0 = 'T';
constexpr uint8_t kMagic1 = 'Q';
constexpr uint8_t kProtocolVersion = 1;
constexpr std::size_t kHeaderSize = 16;
// Largest payload either side accepts: a firmware image plus its download header.
constexpr uint32_t kMaxPayload = 1024 * 1024 + 64;

enum Kind : uint8_t { Request = 0, Reply = 1 };

enum class Op : uint16_t {
    Hello = 0x0001,
    GetStatus = 0x0010,
    GetPara = 0x0011,
    SetPara = 0x0012,
    GetVersion = 0x0013,
    Jog = 0x0020,
    Home = 0x0021,
    Stop = 0x0022,
    Pause = 0x0023,
    Resume = 0x0024,
    SetOutput = 0x0025,
    Line2 = 0x0026,
    Line3 = 0x0027,
    Arc2 = 0x0028,
    Download = 0x0030,
    StartAuto = 0x0031,
    StopAuto = 0x0032,
    DeleteScript = 0x0033,
    CheckAxisStop = 0x0034,
};

// Name of an operation as used by the simulator's --refuse option ("jog",
// "get-status", ...); empty for an unknown code.
std::string opName(uint16_t op);
// Inverse of opName; returns false for an unknown name.
bool opFromName(const std::string &name, uint16_t &op);

struct Header {
    uint8_t kind = Request;
    uint16_t op = 0;
    uint16_t seq = 0;
    int32_t status = 0;
    uint32_t length = 0;
};

enum class HeaderCheck { Ok, BadMagic, BadVersion, BadKind, TooLong };

void encodeHeader(const Header &h, uint8_t out[kHeaderSize]);
HeaderCheck decodeHeader(const uint8_t in[kHeaderSize], Header &h);

// A whole frame: header (its length set from the payload) followed by payload.
std::vector<uint8_t> makeFrame(Header h, const std::vector<uint8_t> &payload);

// Appends little-endian fields to a payload.
class Writer {
public:
    Writer &u8(uint8_t v);
    Writer &u16(uint16_t v);
    Writer &u32(uint32_t v);
    Writer &i32(int32_t v);
    Writer &f32(float v);
    Writer &bytes(const void *data, std::size_t n);
    // A name: one length byte, then the bytes (no terminator).
    Writer &name(const std::string &s);
    const std::vector<uint8_t> &data() const { return buf_; }
    std::vector<uint8_t> take() { return std::move(buf_); }

private:
    std::vector<uint8_t> buf_;
};

// Reads little-endian fields from a payload. Reading past the end sets the
// reader into a failed state and yields zeros; check ok() (and atEnd() when
// the payload must be consumed exactly) before using any value.
class Reader {
public:
    Reader(const uint8_t *data, std::size_t size) : p_(data), n_(size) {}
    explicit Reader(const std::vector<uint8_t> &v) : Reader(v.data(), v.size()) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32();
    float f32();
    bool bytes(void *out, std::size_t n);
    // Reads a name written by Writer::name; fails when longer than maxLen.
    std::string name(std::size_t maxLen);
    // A view of the next n bytes (nullptr and failure when fewer remain).
    const uint8_t *take(std::size_t n);
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && pos_ == n_; }
    std::size_t remaining() const { return n_ - pos_; }

private:
    const uint8_t *p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Reassembles frames from a byte stream. feed() appends received bytes;
// next() yields complete frames in order. A bad header puts the assembler
// into a failed state for good: the peer is out of step and the connection
// should be dropped.
class FrameAssembler {
public:
    void feed(const uint8_t *data, std::size_t n);
    // True and fills header/payload when a whole frame is buffered.
    bool next(Header &h, std::vector<uint8_t> &payload);
    bool failed() const { return failed_; }
    HeaderCheck failure() const { return failure_; }
    std::size_t buffered() const { return buf_.size() - start_; }

private:
    std::vector<uint8_t> buf_;
    std::size_t start_ = 0;
    bool failed_ = false;
    HeaderCheck failure_ = HeaderCheck::Ok;
};

} // namespace tqd::wire

#endif
