/*
 * Keeps the parameter set, identity and programs in memory and mirrors them to files in one
 * directory. The constructor starts from factory values and, given a directory, lets load() read
 * parameters, identity and programs in that order; trouble with the directory goes to failure_,
 * trouble with single files to warnings_. The directory descriptor has to be open before anything
 * is written, since writeFile() works relative to it and a first start already writes the
 * identity. A change is built first, passed through writeFile() (temporary file, sync, rename) and
 * taken over in memory after that has succeeded.
 */
#include "flashstore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

const char kParaFile[] = "para.bin";
const char kIdentityFile[] = "identity.bin";
const char kIndexFile[] = "programs.idx";
const char kParaMagic[4] = {'T', 'Q', 'P', 'A'};
const char kIdentityMagic[4] = {'T', 'Q', 'I', 'D'};
// decodePara() insists on this exact size, so encodePara() must produce the same number of bytes;
// otherwise the store would refuse its own file as damaged at the next start.
constexpr std::size_t kParaBytes = 4 + sizeof(device_para);
// Magic, firmware version and serial number: 4 + 4 + 4 = 12 bytes.
constexpr std::size_t kIdentityBytes = 4 + 8;
// Far more than 20 names of 29 bytes in hex could fill.
constexpr std::size_t kMaxIndexBytes = 64 * 1024;

// Appends the lowest byte first, whatever the byte order of the host: 0x12345678 becomes 78 56 34
// 12.
void putU32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Inverse of putU32(); the caller guarantees four readable bytes. Each byte is widened before its
// shift, because p[3] << 24 on a plain int could run into the sign bit.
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
    // One byte of padding behind the address text, so that the port starts at offset 28 of the
    // record, where decodePara() reads it.
    out.push_back(0);
    putU32(out, static_cast<uint32_t>(p.port));
    // The order of the five groups is part of the file format and has to match the list in
    // decodePara(): all three axes of one group, then the next group.
    for (const int32_t *field : {p.div, p.lead, p.soft_limit_max, p.soft_limit_min, p.home_time})
        for (int axis = 0; axis < 3; ++axis)
            putU32(out, static_cast<uint32_t>(field[axis]));
    return out;
}

// Returns false without touching p when the size or the magic is wrong. The size is tested first,
// so the magic comparison and the fixed offsets below stay inside the buffer.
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
    // The fixed part takes 32 bytes including the padding byte; five groups of three 4-byte values
    // follow, 60 bytes, for a record of 92 behind the magic.
    q += 32;
    for (int32_t *field : {p.div, p.lead, p.soft_limit_max, p.soft_limit_min, p.home_time})
        for (int axis = 0; axis < 3; ++axis, q += 4)
            field[axis] = static_cast<int32_t>(getU32(q));
    return true;
}

// Two digits per byte, high half first: "J" (0x4a) becomes "4a". Iterating as unsigned char keeps
// bytes from 0x80 up from giving a negative index into digits.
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

// Inverse of toHex(), for lower-case digits: "4a" gives 4 << 4 | 10 = 74, "J". An empty string
// decodes to an empty text and counts as success, so callers check the name as well. After a
// failure text may hold the part decoded so far.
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

// Reads at most limit + 1 bytes of a regular file, never through a link:
// enough to tell that a file is too long without taking all of a huge one
// into memory.
bool readFile(const fs::path &path, std::vector<uint8_t> &bytes, std::size_t limit)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the path turns out to be a FIFO; the
    // fstat() check below then rejects it, as it does anything else that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The one extra byte is what reveals an overlong file: with a limit of 12, a file of 50 bytes
    // comes back as 13, and the caller's size check refuses it.
    bytes.assign(limit + 1, 0);
    std::size_t done = 0;
    // A read may deliver less than asked for, so it is repeated until the buffer is full or the
    // file ends. Zero bytes means the end and is a success; an interrupted call is tried again.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts the buffer to what was really read. A file that is not regular leaves it empty.
    bytes.resize(done);
    return ok;
}

// Writes bytes to a new file `name` in the directory and makes them durable
// before returning. The file must not exist: O_EXCL and O_NOFOLLOW keep a
// write from going anywhere but into a file of its own.
bool writeDurably(int directory, const std::string &name, const std::vector<uint8_t> &bytes)
{
    const int fd = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero counts as a failure too, so that the loop cannot spin without progress.
        // The partly written file stays behind here; writeFile() removes it.
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The descriptor is closed even if the sync failed, as close() is the first operand below.
    // Success needs both, because either call can report a write error that write() itself did
    // not.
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
    // Copied after p has been zeroed; strncpy() also fills the rest of the field with zeros, so
    // the stored record has no stray bytes behind the address.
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
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control
        // character. Such bytes are allowed, so names may contain UTF-8.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7f;
    });
    return !name.empty() && name.size() <= TQD_MAX_NAME_BYTES && !control && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

bool isValidPara(const device_para &para)
{
    for (int axis = 0; axis < 3; ++axis)
        if (para.soft_limit_min[axis] > para.soft_limit_max[axis] || para.home_time[axis] < 0)
            return false;
    return true;
}

std::string programFileName(const std::string &name)
{
    return "prog-" + toHex(name) + ".elo";
}

// para_ gets the factory set before load() runs, so that a missing or unreadable parameter file
// needs no further handling. load() catches standard exceptions, which lets construction finish
// and the destructor close dirFd_; the destructor of an object whose constructor throws does not
// run.
FlashStore::FlashStore(std::string directory)
    : dir_(std::move(directory)), para_(defaultPara())
{
    if (persistent())
        load();
}

FlashStore::~FlashStore()
{
    // dirFd_ is still -1 for a store in memory and for one that failed before its directory was
    // opened.
    if (dirFd_ >= 0)
        ::close(dirFd_);
}

void FlashStore::warn(const std::string &text)
{
    warnings_.push_back(text);
}

void FlashStore::load()
{
    // Nothing here may throw: every problem ends as a warning (the item is
    // left where it is) or as a failure that keeps the controller from
    // starting. Nothing is deleted but the store's own temporary files.
    try {
        std::error_code ec;
        const fs::file_status status = fs::status(dir_, ec);
        // Tested before ec, because status() reports an error code for a missing path as well, and
        // a missing directory is to be created rather than refused.
        if (status.type() == fs::file_type::not_found) {
            fs::create_directories(dir_, ec);
            if (ec) {
                failure_ = "cannot create state directory " + dir_ + ": " + ec.message();
                return;
            }
        } else if (ec) {
            failure_ = "cannot reach state directory " + dir_ + ": " + ec.message();
            return;
        } else if (status.type() != fs::file_type::directory) {
            failure_ = "state directory " + dir_ + " is not a directory";
            return;
        }
        // The iterator serves only to find out whether the directory can be listed; loadPrograms()
        // opens its own.
        fs::directory_iterator probe(dir_, ec);
        if (ec) {
            failure_ = "cannot read state directory " + dir_ + ": " + ec.message();
            return;
        }
        dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd_ < 0) {
            failure_ = "cannot open state directory " + dir_ + ": " + std::strerror(errno);
            return;
        }
        // dirFd_ is open from here on, which loadIdentity() needs on a first start, when it writes
        // a file.
        loadPara();
        loadIdentity();
        loadPrograms();
    } catch (const std::exception &e) {
        failure_ = std::string("cannot load state directory ") + dir_ + ": " + e.what();
    }
}

// Missing leaves problem empty, since a missing file is normal on a first start. Damaged always
// comes with a reason, which the loaders use to tell that the file must not be read.
FlashStore::Presence FlashStore::presence(const std::string &fileName, std::string &problem) const
{
    std::error_code ec;
    // symlink_status() looks at the entry itself, so a link is reported as a link and not as the
    // file it points to.
    const fs::file_status status = fs::symlink_status(fs::path(dir_) / fileName, ec);
    if (status.type() == fs::file_type::not_found)
        return Presence::Missing;
    if (ec) {
        problem = ec.message();
        return Presence::Damaged;
    }
    if (status.type() != fs::file_type::regular) {
        problem = status.type() == fs::file_type::directory ? "it is a directory"
            : status.type() == fs::file_type::symlink       ? "it is a link"
                                                            : "it is not a regular file";
        return Presence::Damaged;
    }
    return Presence::File;
}

void FlashStore::loadPara()
{
    std::string problem;
    const Presence found = presence(kParaFile, problem);
    if (found == Presence::Missing)
        return;
    std::vector<uint8_t> bytes;
    // Has no value until decodePara() succeeds; each other way through ends at the return below,
    // before p is used.
    device_para p;
    if (found == Presence::File) {
        if (!readFile(fs::path(dir_) / kParaFile, bytes, kParaBytes))
            problem = "cannot be read";
        else if (!decodePara(bytes, p))
            problem = "damaged";
    }
    if (!problem.empty()) {
        warn(std::string("parameter file ") + kParaFile + " unreadable (" + problem
             + "), left as it is; factory parameters in use");
        return;
    }
    // A set that decodes is taken over even when its values break the rules of isValidPara(); the
    // loop below just reports which axis is affected.
    para_ = p;
    for (int axis = 0; axis < 3; ++axis) {
        static const char axes[] = "XYZ";
        if (p.soft_limit_min[axis] > p.soft_limit_max[axis])
            warn(std::string("stored parameters: axis ") + axes[axis] + " has its soft limit minimum "
                 + std::to_string(p.soft_limit_min[axis]) + " above its maximum "
                 + std::to_string(p.soft_limit_max[axis]) + "; the controller would refuse this set");
        if (p.home_time[axis] < 0)
            warn(std::string("stored parameters: axis ") + axes[axis] + " has a negative home time "
                 + std::to_string(p.home_time[axis]) + "; the controller would refuse this set");
    }
}

// The firmware version and serial number are replaced together or not at all: any problem returns
// before either is assigned, so factory and stored values are not mixed.
void FlashStore::loadIdentity()
{
    std::string problem;
    const Presence found = presence(kIdentityFile, problem);
    if (found == Presence::Missing) {
        // A new controller records its identity at once, so the serial
        // number stays the same for the life of the state directory.
        if (!writeIdentity(firmware_, serial_))
            warn("cannot write identity file");
        return;
    }
    std::vector<uint8_t> bytes;
    if (found == Presence::File) {
        if (!readFile(fs::path(dir_) / kIdentityFile, bytes, kIdentityBytes))
            problem = "cannot be read";
        else if (bytes.size() != kIdentityBytes || std::memcmp(bytes.data(), kIdentityMagic, 4) != 0)
            problem = "damaged";
    }
    if (!problem.empty()) {
        // Left as it is: the true firmware version and serial number may
        // still be recovered from it.
        warn(std::string("identity file ") + kIdentityFile + " unreadable (" + problem
             + "), left as it is; factory firmware version and serial number in use");
        return;
    }
    firmware_ = getU32(bytes.data() + 4);
    serial_ = getU32(bytes.data() + 8);
}

namespace {

// The name of a program file "prog-<lower-case hex>.elo" as the store writes
// it; false for any other file name.
bool programNameFromFile(const std::string &file, std::string &name)
{
    static const std::string prefix = "prog-", suffix = ".elo";
    // The first test also drops "prog-.elo", which would stand for an empty name, and makes sure
    // that prefix and suffix do not overlap in a short name.
    if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0
        || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // For "prog-6131.elo", 13 characters, this takes 13 - 5 - 4 = 4 characters from position 5:
    // "6131", the name "a1".
    const std::string hex = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    // programFileName() writes lower-case digits. Taking upper case too would let two files,
    // "prog-4A.elo" and "prog-4a.elo", stand for the same program.
    if (hex.find_first_of("ABCDEF") != std::string::npos)
        return false;
    return fromHex(hex, name);
}

// A temporary file the store itself writes: one of its files plus ".tmp".
bool isOwnTemporaryFile(const std::string &file)
{
    static const std::string suffix = ".tmp";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // The rest has to be a name writeFile() could have been given. A foreign "notes.tmp" does not
    // match and is left alone.
    const std::string base = file.substr(0, file.size() - suffix.size());
    std::string name;
    return base == kParaFile || base == kIdentityFile || base == kIndexFile
        || (programNameFromFile(base, name) && isValidProgramName(name));
}

// Changes ASCII letters alone and does not depend on the locale. It lets the index be read with
// upper-case digits too.
std::string lowerCase(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// Works in four steps: collect the program files, read the order from the index, append files the
// index lacks, then load the data in that order. The index is not rewritten here; that happens
// when a new program is stored or one is deleted.
void FlashStore::loadPrograms()
{
    // What the directory holds: program files by name, and the temporary
    // files of a write that was cut short (its rename never happened, so
    // the write did not take place).
    struct Found {
        std::string name;
        fs::path path;
        fs::file_time_type time;
    };
    std::vector<Found> files;
    std::error_code ec;
    fs::directory_iterator it(dir_, ec), end;
    // The increment with an error code ends the loop instead of throwing; the files found up to
    // then are still loaded.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code typeEc;
        const fs::file_type type = it->symlink_status(typeEc).type();
        std::string name;
        if (isOwnTemporaryFile(file)) {
            // A link goes as well (the link itself, not what it points to).
            if (type == fs::file_type::regular || type == fs::file_type::symlink)
                fs::remove(it->path(), typeEc);
        } else if (programNameFromFile(file, name)) {
            if (isValidProgramName(name)) {
                std::error_code timeEc;
                // If the time cannot be read, last_write_time() returns the smallest possible
                // time, so the file sorts as the oldest.
                files.push_back({name, it->path(), fs::last_write_time(it->path(), timeEc)});
            } else {
                warn("program file " + file + " holds a name the controller refuses, left as it is");
            }
        }
    }
    if (ec)
        warn("cannot list the state directory completely: " + ec.message());

    // The index gives the download order. Whatever it lacks is taken from
    // the files themselves, oldest first.
    std::vector<std::string> order;
    bool indexDamaged = false;
    std::string problem;
    const Presence index = presence(kIndexFile, problem);
    if (index == Presence::File) {
        std::vector<uint8_t> bytes;
        if (!readFile(fs::path(dir_) / kIndexFile, bytes, kMaxIndexBytes)) {
            problem = "cannot be read";
        } else {
            std::size_t from = 0;
            while (from < bytes.size()) {
                const auto eol = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), '\n');
                const std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(from), eol);
                // Skips the newline. In "4a\n4b\n" the first one is at 2, so the next line starts
                // at 3. Without a final newline this becomes size + 1 and ends the loop.
                from = static_cast<std::size_t>(eol - bytes.begin()) + 1;
                std::string name;
                // A line without its newline was cut short: its name may be too.
                if (eol == bytes.end() || !fromHex(lowerCase(line), name) || !isValidProgramName(name)) {
                    // The bad line is dropped but reading goes on, so the good lines of a damaged
                    // index still decide the order. An empty line lands here too: it decodes to an
                    // empty name, which is not valid.
                    indexDamaged = true;
                    continue;
                }
                // A name listed twice keeps its first place, and its program is loaded once.
                if (std::find(order.begin(), order.end(), name) == order.end())
                    order.push_back(name);
            }
        }
    }
    if (!problem.empty())
        warn(std::string("program index ") + kIndexFile + " unreadable (" + problem
             + "), left as it is; programs taken from their files");
    else if (indexDamaged)
        warn(std::string("program index ") + kIndexFile + " damaged; programs taken from their files");
    else if (index == Presence::Missing && !files.empty())
        warn(std::string("program index ") + kIndexFile + " missing; programs taken from their files");
    // False as well when there is no index, so that a store without one gets a single warning
    // rather than one for each program.
    const bool indexTrusted = index == Presence::File && problem.empty() && !indexDamaged;

    for (const std::string &name : order)
        if (std::none_of(files.begin(), files.end(), [&](const Found &f) { return f.name == name; }))
            warn("program \"" + name + "\" is listed but its file is missing");
    // Equal times fall back to the name, so the result does not depend on the order in which the
    // directory was listed.
    std::stable_sort(files.begin(), files.end(), [](const Found &a, const Found &b) {
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    for (const Found &f : files) {
        if (std::find(order.begin(), order.end(), f.name) != order.end())
            continue;
        // Without a readable index every program is found this way, which
        // the warning above already says.
        if (indexTrusted)
            warn("program \"" + f.name + "\" was not in the program index, added");
        order.push_back(f.name);
    }

    for (const std::string &name : order) {
        const auto found = std::find_if(files.begin(), files.end(), [&](const Found &f) { return f.name == name; });
        // Listed without a file; already reported above.
        if (found == files.end())
            continue;
        Program program{name, {}};
        std::string why;
        std::error_code typeEc;
        const fs::file_type type = fs::symlink_status(found->path, typeEc).type();
        if (type != fs::file_type::regular)
            why = type == fs::file_type::symlink ? "a link" : "not a regular file";
        else if (!readFile(found->path, program.data, TQD_MAX_PROGRAM_BYTES))
            why = "cannot be read";
        else if (program.data.size() % TQD_PROGRAM_RECORD_BYTES != 0 || program.data.size() > TQD_MAX_PROGRAM_BYTES)
            why = "damaged";
        // Checked before the count below, so a bad file takes up no place. An empty file passes,
        // since 0 is a multiple of the record size, and loads as an empty program.
        if (!why.empty()) {
            setAside(name, found->path, why);
            continue;
        }
        if (programs_.size() >= TQD_MAX_PROGRAMS) {
            warn("program \"" + name + "\" not loaded: the controller holds " + std::to_string(TQD_MAX_PROGRAMS)
                 + " programs; its file is left as it is");
            continue;
        }
        programs_.push_back(std::move(program));
    }
}

// The new name no longer ends in ".elo" or ".tmp", so later starts neither load the file nor
// remove it as a temporary one.
void FlashStore::setAside(const std::string &name, const fs::path &path, const std::string &why)
{
    // Renamed out of the way, so that a new program of the same name cannot
    // overwrite what may still be recovered from it.
    std::error_code ec;
    // Looks for the first free name: "prog-4a.elo.unreadable", then "prog-4a.elo.unreadable-2" and
    // so on. A failed rename or 999 names in use ends in the warning below, with the file
    // untouched.
    for (int n = 1; n < 1000; ++n) {
        fs::path target = path;
        target += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found)
            continue;
        fs::rename(path, target, ec);
        if (!ec) {
            warn("program \"" + name + "\" unreadable (" + why + "), set aside as "
                 + target.filename().string());
            return;
        }
        break;
    }
    warn("program \"" + name + "\" unreadable (" + why + "), left as it is");
}

// Replaces one file as a whole. The rename puts the complete new content under the final name in
// one step, so a write cut short leaves the old file as it was. A store in memory reports success
// without doing anything, which lets its callers skip that case.
bool FlashStore::writeFile(const std::string &fileName, const std::vector<uint8_t> &bytes)
{
    if (!persistent())
        return true;
    const fs::path target = fs::path(dir_) / fileName;
    const std::string temp = fileName + ".tmp";
    // A temporary file left by a write cut short, or a link planted under
    // its name: removed (a link itself, never its target) before the write
    // makes a new one.
    ::unlinkat(dirFd_, temp.c_str(), 0);
    // The result of the removal above needs no check: if something is still there under that name,
    // the exclusive create in here fails.
    if (!writeDurably(dirFd_, temp, bytes)) {
        ::unlinkat(dirFd_, temp.c_str(), 0);
        warn("cannot write " + target.string());
        return false;
    }
    if (::renameat(dirFd_, temp.c_str(), dirFd_, fileName.c_str()) != 0) {
        ::unlinkat(dirFd_, temp.c_str(), 0);
        warn("cannot replace " + target.string());
        return false;
    }
    return true;
}

// Takes both values as arguments instead of reading the members, so that a new version can reach
// the disk before firmware_ changes.
bool FlashStore::writeIdentity(uint32_t firmware, uint32_t serial)
{
    std::vector<uint8_t> bytes(kIdentityMagic, kIdentityMagic + 4);
    putU32(bytes, firmware);
    putU32(bytes, serial);
    return writeFile(kIdentityFile, bytes);
}

// Writes the list it is given, which may be one not yet in programs_. Each line ends in a newline,
// as loadPrograms() takes a last line without one for cut short: "a1" becomes "6131\n".
bool FlashStore::writeIndex(const std::vector<Program> &programs)
{
    std::string text;
    for (const Program &p : programs)
        text += toHex(p.name) + "\n";
    return writeFile(kIndexFile, std::vector<uint8_t>(text.begin(), text.end()));
}

// Stores the set as given; whether the controller accepts it is a question for isValidPara(),
// which is not called here.
int FlashStore::setPara(const device_para &para)
{
    if (!writeFile(kParaFile, encodePara(para)))
        return TQD_ERR_REFUSED;
    para_ = para;
    return TQD_OK;
}

// Both identity values share one file, so the unchanged serial number is written again with the
// new version.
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

// An empty result can also be a stored program without data; hasProgram() tells the two apart.
std::vector<uint8_t> FlashStore::program(const std::string &name) const
{
    for (const Program &p : programs_)
        if (p.name == name)
            return p.data;
    return {};
}

// Checks name, size, record length and free space in this order, and the first that fails gives
// the error. Empty data is accepted.
int FlashStore::storeProgram(const std::string &name, const std::vector<uint8_t> &data)
{
    if (!isValidProgramName(name))
        return TQD_ERR_BAD_NAME;
    if (data.size() > TQD_MAX_PROGRAM_BYTES)
        return TQD_ERR_FILE_TOO_LARGE;
    if (data.size() % TQD_PROGRAM_RECORD_BYTES != 0)
        return TQD_ERR_BAD_PROGRAM;
    auto it = std::find_if(programs_.begin(), programs_.end(), [&](const Program &p) { return p.name == name; });
    // The limit applies to new names alone; an existing program can be replaced while the store is
    // full.
    if (it == programs_.end() && programs_.size() >= TQD_MAX_PROGRAMS)
        return TQD_ERR_STORAGE_FULL;

    // Works on a copy, so programs_ still shows the old state if a write fails.
    std::vector<Program> next = programs_;
    if (it == programs_.end())
        next.push_back(Program{name, data});
    else
        next[static_cast<std::size_t>(it - programs_.begin())].data = data;
    // The file first, then the index that makes a new program count; a
    // replacement is complete once its file has been renamed into place.
    const bool isNew = it == programs_.end();
    // For a replacement the index is not written: the name and its place in the order stay the
    // same.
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
    // Also a copy: a refused index write returns with programs_ unchanged.
    std::vector<Program> next = programs_;
    next.erase(next.begin() + (it - programs_.begin()));
    // The index first: once it no longer lists the program, it is gone.
    if (!writeIndex(next))
        return TQD_ERR_REFUSED;
    if (persistent())
        ::unlinkat(dirFd_, programFileName(name).c_str(), 0);
    programs_ = std::move(next);
    return TQD_OK;
}

} // namespace sim
