/*
 * Builds the text of one request as a chain of calls: the constructor writes "request " and the
 * name, and every add() appends a space, the key, '=' and the value to the same string. The fields
 * therefore stand in call order.
 */
#include "requestlogline.h"

#include <cstdio>

namespace sim {

std::string formatFloat(float value)
{
    // Nine significant digits tell any two floats apart: 0.1f gives 0.100000001.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

RequestLogLine::RequestLogLine(const std::string &opName) : text_("request " + opName) {}

void RequestLogLine::key(const char *key)
{
    text_ += ' ';
    text_ += key;
    text_ += '=';
}

RequestLogLine &RequestLogLine::add(const char *k, int32_t value)
{
    key(k);
    text_ += std::to_string(value);
    return *this;
}

RequestLogLine &RequestLogLine::add(const char *k, uint32_t value)
{
    key(k);
    text_ += std::to_string(value);
    return *this;
}

RequestLogLine &RequestLogLine::add(const char *k, float value)
{
    key(k);
    text_ += formatFloat(value);
    return *this;
}

RequestLogLine &RequestLogLine::add(const char *k, const std::string &text)
{
    key(k);
    // One request is one line: no byte of a name may break it.
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass for a control
        // byte without this cast.
        const auto b = static_cast<unsigned char>(c);
        text_ += (b < 0x20 || b == 0x7f) ? '?' : c;
    }
    return *this;
}

RequestLogLine &RequestLogLine::add(const char *k, const int32_t *values, std::size_t count)
{
    key(k);
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            text_ += ',';
        text_ += std::to_string(values[i]);
    }
    return *this;
}

} // namespace sim
