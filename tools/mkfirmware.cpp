// Writes a firmware image that the simulated controller accepts:
//   tqd2810-mkfirmware OUT.bin VERSION [PAYLOAD_FILE]
// Without a payload file the payload is a short text naming the version.
#include "firmwareimage.h"
#include "tqd2810api.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: tqd2810-mkfirmware OUT.bin VERSION [PAYLOAD_FILE]\n");
    return 2;
}

// Takes a decimal number that fits 32 bits; version is left untouched on failure.
bool parseVersion(const char *text, uint32_t &version)
{
    // strtoull would accept a sign and wrap the value, reading "-18446744073709551615" as 1, and
    // would turn an empty string into 0 without an error.
    if (!*text || *text == '-' || *text == '+')
        return false;
    // strtoull sets errno on overflow but never clears it, so an older error would look like a bad
    // number.
    errno = 0;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // "12x" fails because end stops at the x, and 4294967296 because it is one too large.
    if (errno != 0 || *end != '\0' || value > UINT32_MAX)
        return false;
    version = static_cast<uint32_t>(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // argc includes the program name. Bad arguments exit with 2, file errors with 1.
    if (argc < 3 || argc > 4)
        return usage();
    uint32_t version = 0;
    if (!parseVersion(argv[2], version)) {
        std::fprintf(stderr, "tqd2810-mkfirmware: VERSION must be a number from 0 to 4294967295\n");
        return 2;
    }
    std::vector<uint8_t> payload;
    if (argc == 4) {
        std::ifstream in(argv[3], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tqd2810-mkfirmware: cannot read %s\n", argv[3]);
            return 1;
        }
        payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        const std::string text = "TQD2810 simulated firmware, version " + std::to_string(version) + "\n";
        payload.assign(text.begin(), text.end());
    }
    // The payload is already in memory here, so OUT.bin may even name the payload file.
    const std::vector<uint8_t> image = sim::makeFirmwareImage(version, payload);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails only then, as
    // on a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tqd2810-mkfirmware: cannot write %s\n", argv[1]);
        return 1;
    }
    // Only a warning: the oversized image stays and the exit code is 0, so a caller that needs the
    // limit has to check the size itself.
    if (image.size() > TQD_MAX_FIRMWARE_BYTES)
        std::fprintf(stderr, "tqd2810-mkfirmware: warning: %zu bytes is more than the controller accepts\n",
                     image.size());
    return 0;
}
