// The parameter page's texts and the controller's parameter set, both ways,
// and the version set as the About page shows it. Pure functions, no widgets.
#ifndef PARAVALUES_H
#define PARAVALUES_H

#include "tqd2810library.h"

#include <QList>
#include <QString>

#include <array>

namespace paravalues {

// The page's fields in the order the page is filled from a parameter set.
enum Field {
    Id,
    Baud232,
    Baud485,
    Ip,
    Port,
    XLead,
    XDiv,
    XHomeTime,
    XSoftLimitMax,
    XSoftLimitMin,
    YLead,
    YDiv,
    YHomeTime,
    YSoftLimitMax,
    YSoftLimitMin,
    ZLead,
    ZDiv,
    ZHomeTime,
    ZSoftLimitMax,
    ZSoftLimitMin,
    FieldCount
};

using Texts = std::array<QString, FieldCount>;

// Why the IP text cannot go into the record.
enum class IpProblem {
    None,
    Empty,
    TooLong,    // more bytes than the 15 of `ip`
    NotLatin1   // a character that has no 8-bit form
};

struct Conversion {
    device_para para{};     // the set to send; complete only when ok()
    QList<Field> invalid;   // numeric fields whose text is no integer in range
    IpProblem ip = IpProblem::None;

    bool ok() const { return invalid.isEmpty() && ip == IpProblem::None; }
};

// What the page shows of a set: id and baud rates unsigned, the IP text up
// to its terminating zero (at most 15 bytes), every other field signed.
Texts texts(const device_para &para);

// The set the page's texts describe. A numeric field takes a base-10
// integer (optional sign, surrounding blanks) within its type's range: id
// and baud rates 0 to 4294967295, the others the int32 range; anything else,
// an empty text included, is listed in `invalid`. The IP goes in as its
// Latin-1 bytes, zero-padded.
Conversion record(const Texts &texts);

// Firmware version, library version and serial number in decimal.
struct VersionTexts {
    QString firmware;
    QString library;
    QString serial;
};
VersionTexts versionTexts(const version_info &info);

} // namespace paravalues

#endif
