// Firmware images for the simulated controller.
//
// An image is a 16-byte little-endian header followed by the payload:
//   offset 0  4 bytes  magic 'T' 'Q' 'F' 'W'
//   offset 4  u32      firmware version the image installs
//   offset 8  u32      payload length in bytes
//   offset 12 u32      CRC-32 of the payload (reflected, polynomial 0xEDB88320)
// and then exactly that many payload bytes.
#ifndef SIM_FIRMWAREIMAGE_H
#define SIM_FIRMWAREIMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

constexpr std::size_t kFirmwareHeaderBytes = 16;

// CRC-32 as zlib computes it; crc32(data, 0) of "123456789" is 0xCBF43926.
uint32_t crc32(const uint8_t *data, std::size_t size, uint32_t crc = 0);

std::vector<uint8_t> makeFirmwareImage(uint32_t version, const std::vector<uint8_t> &payload);

// TQD_OK and the version the image installs, TQD_ERR_FILE_TOO_LARGE for an
// image over TQD_MAX_FIRMWARE_BYTES, TQD_ERR_BAD_FIRMWARE for anything else
// that is not a well-formed image.
int checkFirmwareImage(const std::vector<uint8_t> &image, uint32_t *version);

} // namespace sim

#endif
