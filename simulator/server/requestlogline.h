// The line printed for a request with --log-requests:
//   request <op-name> key=value ...
// Floats are printed with "%.9g" (so that every float survives the round
// trip through text), ints in decimal, texts with control bytes as '?'.
#ifndef SIM_REQUESTLOGLINE_H
#define SIM_REQUESTLOGLINE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

std::string formatFloat(float value);

class RequestLogLine {
public:
    explicit RequestLogLine(const std::string &opName);

    RequestLogLine &add(const char *key, int32_t value);
    RequestLogLine &add(const char *key, uint32_t value);
    RequestLogLine &add(const char *key, float value);
    RequestLogLine &add(const char *key, const std::string &text);
    // An array as a,b,c.
    RequestLogLine &add(const char *key, const int32_t *values, std::size_t count);

    const std::string &text() const { return text_; }

private:
    void key(const char *key);
    std::string text_;
};

} // namespace sim

#endif
