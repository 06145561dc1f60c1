// The controller's flash: parameter set, stored programs, firmware version and
// serial number. Constructed with a state directory, it loads what an earlier
// run left there and writes every change through, each file replaced
// atomically (written beside its final name, then renamed). Constructed with
// an empty directory it keeps everything in memory only.
//
// Program files are named from the hex encoding of the program name, so no
// name can reach a path outside the state directory; programs.idx lists them
// in download order. Loading never deletes what it cannot read: a program
// file the index lacks is added, an unreadable one is set aside under a name
// that says so, and only the store's own temporary files are removed.
//
// Nothing follows a link: a link in place of one of the store's files is
// not read at start-up (it counts as unreadable), and every write goes to a
// new temporary file (any file or link left under its name is removed
// first, never its target) that is then renamed into place. Writes go to
// the directory opened at start-up, whatever is renamed or created at its
// path since.
#ifndef SIM_FLASHSTORE_H
#define SIM_FLASHSTORE_H

#include "tqd2810api.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

// Factory parameter set of a new controller.
device_para defaultPara();
constexpr uint32_t kDefaultFirmwareVersion = 100;
constexpr uint32_t kDefaultSerialNumber = 28100001;

// True for a name the controller stores: 1 to TQD_MAX_NAME_BYTES bytes, no
// '/', '\\', "..", NUL or other control character (0x00-0x1f, 0x7f).
bool isValidProgramName(const std::string &name);
// True for a parameter set the controller accepts: no soft limit minimum
// above its maximum, no negative home time.
bool isValidPara(const device_para &para);
// File name of a stored program inside the state directory: "prog-<hex>.elo".
std::string programFileName(const std::string &name);

class FlashStore {
public:
    explicit FlashStore(std::string directory = std::string());
    ~FlashStore();
    FlashStore(const FlashStore &) = delete;
    FlashStore &operator=(const FlashStore &) = delete;

    const std::string &directory() const { return dir_; }
    bool persistent() const { return !dir_.empty(); }
    // Problems met while loading or writing (unreadable files, failed writes).
    const std::vector<std::string> &warnings() const { return warnings_; }
    // Why the state directory cannot be used at all (it cannot be created
    // or read, or is not a directory); empty when it can. The controller
    // must not start on such a store.
    const std::string &failure() const { return failure_; }

    device_para para() const { return para_; }
    // TQD_OK, or TQD_ERR_REFUSED when it cannot be written (nothing changes).
    int setPara(const device_para &para);

    uint32_t firmwareVersion() const { return firmware_; }
    uint32_t serialNumber() const { return serial_; }
    int setFirmwareVersion(uint32_t version);

    // Names in download order; replacing a program keeps its place.
    std::vector<std::string> programNames() const;
    bool hasProgram(const std::string &name) const;
    // Data of a stored program; empty when the name is not stored.
    std::vector<uint8_t> program(const std::string &name) const;
    // Refusals: TQD_ERR_BAD_NAME, TQD_ERR_FILE_TOO_LARGE, TQD_ERR_BAD_PROGRAM,
    // TQD_ERR_STORAGE_FULL, TQD_ERR_REFUSED (write failed).
    int storeProgram(const std::string &name, const std::vector<uint8_t> &data);
    // TQD_ERR_BAD_NAME, TQD_ERR_NO_SUCH_PROGRAM, TQD_ERR_REFUSED.
    int deleteProgram(const std::string &name);

private:
    struct Program {
        std::string name;
        std::vector<uint8_t> data;
    };

    enum class Presence { Missing, File, Damaged };

    void load();
    // Whether fileName exists as a regular file; problem says why not.
    Presence presence(const std::string &fileName, std::string &problem) const;
    void setAside(const std::string &name, const std::filesystem::path &path, const std::string &why);
    void loadPara();
    void loadIdentity();
    void loadPrograms();
    bool writeFile(const std::string &fileName, const std::vector<uint8_t> &bytes);
    bool writeIdentity(uint32_t firmware, uint32_t serial);
    bool writeIndex(const std::vector<Program> &programs);
    void warn(const std::string &text);

    std::string dir_;
    int dirFd_ = -1; // the state directory, opened at start-up
    device_para para_;
    uint32_t firmware_ = kDefaultFirmwareVersion;
    uint32_t serial_ = kDefaultSerialNumber;
    std::vector<Program> programs_;
    std::vector<std::string> warnings_;
    std::string failure_;
};

} // namespace sim

#endif
