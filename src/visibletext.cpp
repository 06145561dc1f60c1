/*
 * Turns text and raw bytes into one line that can be shown as it is. Both entry points test each
 * character with breaksTheLine and write those that fail through escapeOf. fromUtf8 first has
 * utf8Character cut out a well-formed character, and escapes a single byte where there is none.
 */
#include "visibletext.h"

namespace visibletext {

namespace {

bool breaksTheLine(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString escapeOf(char32_t c)
{
    const QString hex = QString::number(uint(c), 16).toUpper();
    return c <= 0xFF ? QLatin1String("\\x") + hex.rightJustified(2, QLatin1Char('0'))
                     : QLatin1String("\\u") + hex.rightJustified(4, QLatin1Char('0'));
}

// The well-formed UTF-8 character at p (no overlong form, no surrogate,
// nothing beyond U+10FFFF): its length, and its code point in `c`; 0 when
// the bytes there form none.
int utf8Character(const uchar *p, int left, char32_t &c)
{
    int length;
    char32_t lowest;
    if (p[0] < 0x80) {
        c = p[0];
        return 1;
    }
    if ((p[0] & 0xE0) == 0xC0) {
        length = 2;
        lowest = 0x80;
    } else if ((p[0] & 0xF0) == 0xE0) {
        length = 3;
        lowest = 0x800;
    } else if ((p[0] & 0xF8) == 0xF0) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    // Keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4. C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    c = p[0] & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (p[k] & 0x3F);
    }
    // C0 80 would decode to 0, below 0x80, and is refused as overlong.
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (breaksTheLine(c.unicode()))
            out += escapeOf(c.unicode());
        else
            out += c;
    }
    return out;
}

QString fromUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QString out;
    for (int i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int length = utf8Character(data + i, bytes.size() - i, c);
        if (length == 0) {
            out += escapeOf(data[i]);
            // Only one byte is passed over, so a character right after it still decodes: C3 41
            // gives \xC3A.
            ++i;
            continue;
        }
        if (breaksTheLine(c))
            out += escapeOf(c);
        else
            out += QString::fromUcs4(&c, 1);
        i += length;
    }
    return out;
}

} // namespace visibletext
