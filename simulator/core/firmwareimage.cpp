/*
 * Builds and checks firmware images: a header of four letters, then version, payload length and
 * checksum as little-endian words, followed by the payload. Building and checking share the byte
 * order helpers and the checksum, so a change to the layout has to be made on both sides.
 */
#include "firmwareimage.h"

#include "tqd2810api.h"

#include <array>

namespace sim {

namespace {

std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // The lowest bit goes first. Entry 128 shifts down to 1 in seven rounds, and the eighth
        // leaves the constant itself.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void putU32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t crc32(const uint8_t *data, std::size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = makeCrcTable();
    // Inverting on entry and exit lets a previous result be passed in to continue over a further
    // piece of data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> makeFirmwareImage(uint32_t version, const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> image{'T', 'Q', 'F', 'W'};
    image.reserve(kFirmwareHeaderBytes + payload.size());
    putU32(image, version);
    putU32(image, static_cast<uint32_t>(payload.size()));
    putU32(image, crc32(payload.data(), payload.size()));
    image.insert(image.end(), payload.begin(), payload.end());
    return image;
}

int checkFirmwareImage(const std::vector<uint8_t> &image, uint32_t *version)
{
    if (image.size() > TQD_MAX_FIRMWARE_BYTES)
        return TQD_ERR_FILE_TOO_LARGE;
    if (image.size() < kFirmwareHeaderBytes)
        return TQD_ERR_BAD_FIRMWARE;
    const uint8_t *h = image.data();
    if (h[0] != 'T' || h[1] != 'Q' || h[2] != 'F' || h[3] != 'W')
        return TQD_ERR_BAD_FIRMWARE;
    const uint32_t length = getU32(h + 8);
    // The size test above keeps this subtraction from wrapping. Missing and surplus bytes are both
    // refused, so the checksum reads exactly the payload.
    if (length != image.size() - kFirmwareHeaderBytes)
        return TQD_ERR_BAD_FIRMWARE;
    if (crc32(h + kFirmwareHeaderBytes, length) != getU32(h + 12))
        return TQD_ERR_BAD_FIRMWARE;
    // Written only once every test has passed.
    if (version)
        *version = getU32(h + 4);
    return TQD_OK;
}

} // namespace sim
