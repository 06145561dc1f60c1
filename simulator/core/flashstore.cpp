#include "flashstore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

const char kParaFile[] = "para.bin";
const char kIdentityFile[] = "identity.bin";
const char kIndexFile[] = "programs.idx";
const char kParaMagic[4] = {'T', 'Q', 'P', 'A'};
const char kIdentityMagic[4] = {'T', 'Q', 'I', 'D'};
constexpr std::size_t kParaBytes = 4 + sizeof(device_para);
constexpr std::size_t kIdentityBytes = 4 + 8;

void putU32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The parameter set in the record's own little-endian layout, behind a magic.
std::vector<uint8_t> encodePara(const device_para &p)
{
    std::vector<uint8_t> out(kParaMagic, kParaMagic + 4);
    putU32(out, p.id);
    putU32(out, p.baud232);
    putU32(out, p.baud485);
    out.insert(out.end(), p.ip, p.ip + sizeof p.ip);
    out.push_back(0);
    putU32(out, static_cast<uint32_t>(p.port));
    for (const int32_t *field : {p.div, p.lead, p.soft_limit_max, p.soft_limit_min, p.home_time})
        for (int axis = 0; axis < 3; ++axis)
            putU32(out, static_cast<uint32_t>(field[axis]));
    return out;
}

bool decodePara(const std::vector<uint8_t> &bytes, device_para &p)
{
    if (bytes.size() != kParaBytes || std::memcmp(bytes.data(), kParaMagic, 4) != 0)
        return false;
    const uint8_t *q = bytes.data() + 4;
    p = device_para{};
    p.id = getU32(q);
    p.baud232 = getU32(q + 4);
    p.baud485 = getU32(q + 8);
    std::memcpy(p.ip, q + 12, sizeof p.ip);
    p.port = static_cast<int32_t>(getU32(q + 28));
    q += 32;
    for (int32_t *field : {p.div, p.lead, p.soft_limit_max, p.soft_limit_min, p.home_time})
        for (int axis = 0; axis < 3; ++axis, q += 4)
            field[axis] = static_cast<int32_t>(getU32(q));
    return true;
}

std::string toHex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

bool fromHex(const std::string &hex, std::string &text)
{
    if (hex.size() % 2)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    text.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        text += static_cast<char>(hi << 4 | lo);
    }
    return true;
}

bool readFile(const fs::path &path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes bytes to path and makes them durable before returning.
bool writeDurably(const fs::path &path, const std::vector<uint8_t> &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

device_para defaultPara()
{
    device_para p{};
    p.id = 1;
    p.baud232 = 115200;
    p.baud485 = 115200;
    std::strncpy(p.ip, "127.0.0.1", sizeof p.ip);
    p.port = 8088;
    for (int axis = 0; axis < 3; ++axis) {
        p.div[axis] = 16;
        p.lead[axis] = 5;
        p.soft_limit_max[axis] = 1000;
        p.soft_limit_min[axis] = -1000;
        p.home_time[axis] = 60;
    }
    return p;
}

bool isValidProgramName(const std::string &name)
{
    return !name.empty() && name.size() <= TQD_MAX_NAME_BYTES && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos
        && name.find("..") == std::string::npos;
}

std::string programFileName(const std::string &name)
{
    return "prog-" + toHex(name) + ".elo";
}

FlashStore::FlashStore(std::string directory)
    : dir_(std::move(directory)), para_(defaultPara())
{
    if (persistent())
        load();
}

void FlashStore::warn(const std::string &text)
{
    warnings_.push_back(text);
}

void FlashStore::load()
{
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        warn("cannot create state directory " + dir_ + ": " + ec.message());
        return;
    }
    loadPara();
    loadIdentity();
    loadPrograms();
}

void FlashStore::loadPara()
{
    std::vector<uint8_t> bytes;
    if (!fs::exists(fs::path(dir_) / kParaFile))
        return;
    device_para p;
    if (readFile(fs::path(dir_) / kParaFile, bytes) && decodePara(bytes, p))
        para_ = p;
    else
        warn("parameter file unreadable, factory parameters in use");
}

void FlashStore::loadIdentity()
{
    const fs::path path = fs::path(dir_) / kIdentityFile;
    std::vector<uint8_t> bytes;
    if (fs::exists(path) && readFile(path, bytes) && bytes.size() == kIdentityBytes
        && std::memcmp(bytes.data(), kIdentityMagic, 4) == 0) {
        firmware_ = getU32(bytes.data() + 4);
        serial_ = getU32(bytes.data() + 8);
        return;
    }
    if (fs::exists(path))
        warn("identity file unreadable, factory firmware version and serial number in use");
    // A new controller records its identity at once, so the serial number
    // stays the same for the life of the state directory.
    if (!writeIdentity(firmware_, serial_))
        warn("cannot write identity file");
}

void FlashStore::loadPrograms()
{
    std::ifstream index(fs::path(dir_) / kIndexFile);
    std::vector<std::string> listed;
    std::string line;
    while (index && std::getline(index, line)) {
        std::string name;
        if (line.empty())
            continue;
        if (!fromHex(line, name) || !isValidProgramName(name) || hasProgram(name)) {
            warn("bad entry in program index skipped");
            continue;
        }
        Program program{name, {}};
        const fs::path file = fs::path(dir_) / programFileName(name);
        if (!readFile(file, program.data) || program.data.size() % TQD_PROGRAM_RECORD_BYTES != 0
            || program.data.size() > TQD_MAX_PROGRAM_BYTES) {
            warn("stored program \"" + name + "\" unreadable, dropped");
            continue;
        }
        if (programs_.size() < TQD_MAX_PROGRAMS)
            programs_.push_back(std::move(program));
        listed.push_back(programFileName(name));
    }
    // Program files the index does not list are leftovers of an interrupted
    // store or delete: the index was not updated, so they do not exist.
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(dir_, ec)) {
        const std::string file = entry.path().filename().string();
        const bool programFile = file.rfind("prog-", 0) == 0;
        const bool leftoverTemp = file.find(".tmp") != std::string::npos;
        if ((programFile && std::find(listed.begin(), listed.end(), file) == listed.end()) || leftoverTemp)
            fs::remove(entry.path(), ec);
    }
}

bool FlashStore::writeFile(const std::string &fileName, const std::vector<uint8_t> &bytes)
{
    if (!persistent())
        return true;
    const fs::path target = fs::path(dir_) / fileName;
    const fs::path temp = fs::path(dir_) / (fileName + ".tmp");
    if (!writeDurably(temp, bytes)) {
        std::error_code ec;
        fs::remove(temp, ec);
        warn("cannot write " + target.string());
        return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::error_code ec;
        fs::remove(temp, ec);
        warn("cannot replace " + target.string());
        return false;
    }
    return true;
}

bool FlashStore::writeIdentity(uint32_t firmware, uint32_t serial)
{
    std::vector<uint8_t> bytes(kIdentityMagic, kIdentityMagic + 4);
    putU32(bytes, firmware);
    putU32(bytes, serial);
    return writeFile(kIdentityFile, bytes);
}

bool FlashStore::writeIndex(const std::vector<Program> &programs)
{
    std::string text;
    for (const Program &p : programs)
        text += toHex(p.name) + "\n";
    return writeFile(kIndexFile, std::vector<uint8_t>(text.begin(), text.end()));
}

int FlashStore::setPara(const device_para &para)
{
    if (!writeFile(kParaFile, encodePara(para)))
        return TQD_ERR_REFUSED;
    para_ = para;
    return TQD_OK;
}

int FlashStore::setFirmwareVersion(uint32_t version)
{
    if (!writeIdentity(version, serial_))
        return TQD_ERR_REFUSED;
    firmware_ = version;
    return TQD_OK;
}

std::vector<std::string> FlashStore::programNames() const
{
    std::vector<std::string> names;
    for (const Program &p : programs_)
        names.push_back(p.name);
    return names;
}

bool FlashStore::hasProgram(const std::string &name) const
{
    return std::any_of(programs_.begin(), programs_.end(), [&](const Program &p) { return p.name == name; });
}

std::vector<uint8_t> FlashStore::program(const std::string &name) const
{
    for (const Program &p : programs_)
        if (p.name == name)
            return p.data;
    return {};
}

int FlashStore::storeProgram(const std::string &name, const std::vector<uint8_t> &data)
{
    if (!isValidProgramName(name))
        return TQD_ERR_BAD_NAME;
    if (data.size() > TQD_MAX_PROGRAM_BYTES)
        return TQD_ERR_FILE_TOO_LARGE;
    if (data.size() % TQD_PROGRAM_RECORD_BYTES != 0)
        return TQD_ERR_BAD_PROGRAM;
    auto it = std::find_if(programs_.begin(), programs_.end(), [&](const Program &p) { return p.name == name; });
    if (it == programs_.end() && programs_.size() >= TQD_MAX_PROGRAMS)
        return TQD_ERR_STORAGE_FULL;

    std::vector<Program> next = programs_;
    if (it == programs_.end())
        next.push_back(Program{name, data});
    else
        next[static_cast<std::size_t>(it - programs_.begin())].data = data;
    // The file first, then the index that makes a new program count; a
    // replacement is complete once its file has been renamed into place.
    const bool isNew = it == programs_.end();
    if (!writeFile(programFileName(name), data) || (isNew && !writeIndex(next)))
        return TQD_ERR_REFUSED;
    programs_ = std::move(next);
    return TQD_OK;
}

int FlashStore::deleteProgram(const std::string &name)
{
    if (!isValidProgramName(name))
        return TQD_ERR_BAD_NAME;
    auto it = std::find_if(programs_.begin(), programs_.end(), [&](const Program &p) { return p.name == name; });
    if (it == programs_.end())
        return TQD_ERR_NO_SUCH_PROGRAM;
    std::vector<Program> next = programs_;
    next.erase(next.begin() + (it - programs_.begin()));
    // The index first: once it no longer lists the program, it is gone.
    if (!writeIndex(next))
        return TQD_ERR_REFUSED;
    if (persistent()) {
        std::error_code ec;
        fs::remove(fs::path(dir_) / programFileName(name), ec);
    }
    programs_ = std::move(next);
    return TQD_OK;
}

} // namespace sim
