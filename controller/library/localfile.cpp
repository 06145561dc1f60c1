/*
 * Checks and loads what a caller names locally before any of it goes to a controller. Text
 * arguments are first copied under a length limit, a stored name is then derived from the path and
 * checked, and last the file's content is read into memory. The functions share no state, and the
 * two that fill an output argument leave it untouched when they fail.
 */
#include "localfile.h"

#include "tqd2810api.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqd::lib {

std::string baseName(const std::string &path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

int checkProgramName(const std::string &name)
{
    if (name.empty() || name.size() > TQD_MAX_NAME_BYTES)
        return TQD_ERR_BAD_NAME;
    return TQD_OK;
}

int readLocalFile(const std::string &path, std::size_t maxBytes, std::vector<uint8_t> &data)
{
    // O_NONBLOCK matters when the path names a FIFO: a plain open would wait for a writer, before
    // the file type below could be checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return TQD_ERR_FILE_UNREADABLE;
    struct stat st {};
    int rc = TQD_OK;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        rc = TQD_ERR_FILE_UNREADABLE;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        rc = TQD_ERR_FILE_TOO_LARGE;
    if (rc != TQD_OK) {
        ::close(fd);
        return rc;
    }
    // Room for one byte more than fstat reported, to notice a file that grows
    // while it is read.
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    std::vector<uint8_t> buf(expected + 1);
    std::size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            rc = TQD_ERR_FILE_UNREADABLE;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (rc != TQD_OK)
        return rc;
    if (got > expected)
        return TQD_ERR_FILE_UNREADABLE; // changed under our feet: no consistent copy
    buf.resize(got);
    data = std::move(buf);
    return TQD_OK;
}

bool boundedText(const char *text, std::size_t maxBytes, std::string &out)
{
    if (!text)
        return false;
    // With a limit of 15, at most 16 bytes are looked at; a result of 16 means the text is too
    // long.
    const std::size_t n = ::strnlen(text, maxBytes + 1);
    if (n > maxBytes)
        return false;
    out.assign(text, n);
    return true;
}

} // namespace tqd::lib
