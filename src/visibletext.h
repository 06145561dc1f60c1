// Text made safe to show on one line: every character that would break the
// line or steer the display (C0 and C1 controls, DEL, the Unicode line and
// paragraph separators) is shown as an escape ("\x0A", "\x9B", "\u2029"),
// and bytes that are not UTF-8 are shown as "\xFF". Widget-free.
#ifndef VISIBLETEXT_H
#define VISIBLETEXT_H

#include <QByteArray>
#include <QString>

namespace visibletext {

// `text` with the characters above escaped; other text unchanged.
QString escaped(const QString &text);
// UTF-8 `bytes` decoded, each byte that is not part of a UTF-8 character
// shown as "\xNN", then escaped as above. Different bytes never give the
// same text, except bytes that spell an escape themselves ("\x41").
QString fromUtf8(const QByteArray &bytes);

} // namespace visibletext

#endif
