// The local side of a download: the stored name taken from a path and the
// bounded reading of the file.
#ifndef TQD_LIB_LOCALFILE_H
#define TQD_LIB_LOCALFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tqd::lib {

// Longest path text the library reads; a longer text is refused unread.
constexpr std::size_t kMaxPathBytes = 4096;

// The part of path after its last '/' or '\\' (the whole text without one).
std::string baseName(const std::string &path);

// TQD_OK when name can be stored as a program: 1 to 29 bytes. The controller
// checks the rest (no "..", no NUL, nothing outside its storage).
int checkProgramName(const std::string &name);

// Reads a regular file of at most maxBytes into data. TQD_OK,
// TQD_ERR_FILE_UNREADABLE or TQD_ERR_FILE_TOO_LARGE (checked before reading).
int readLocalFile(const std::string &path, std::size_t maxBytes, std::vector<uint8_t> &data);

// Copies a zero-terminated text argument, reading at most maxBytes + 1 bytes.
// False when text is null or holds more than maxBytes bytes before its end.
bool boundedText(const char *text, std::size_t maxBytes, std::string &out);

} // namespace tqd::lib

#endif
