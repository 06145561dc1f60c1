/*
 * Turns a controller's parameter record into one text per field and back again. The way back does
 * not stop at the first bad text: number fields that fail are collected in invalid, and a fault of
 * the IP text is held apart in ip. Both have to be looked at before para is used, because a
 * refused field is not written. Both directions go through axisFields, so an axis index means the
 * same fields in each.
 */
#include "paravalues.h"

#include "viewvalues.h"

#include <cstring>
#include <limits>

namespace paravalues {

namespace {

constexpr int ipBytes = int(sizeof(device_para::ip));

// Where the per-axis fields of one axis live in the record, in page order.
struct AxisFields {
    Field lead, div, homeTime, softLimitMax, softLimitMin;
};
// Rows are indexed by axis number and filled by position. All members have the same type, so two
// swapped entries would still compile and put values in the wrong fields.
constexpr AxisFields axisFields[3] = {
    {XLead, XDiv, XHomeTime, XSoftLimitMax, XSoftLimitMin},
    {YLead, YDiv, YHomeTime, YSoftLimitMax, YSoftLimitMin},
    {ZLead, ZDiv, ZHomeTime, ZSoftLimitMax, ZSoftLimitMin},
};

class Converter {
public:
    explicit Converter(const Texts &texts, Conversion &out)
        : texts(texts)
        , out(out)
    {
    }

    void toUnsigned(Field field, uint32_t &value)
    {
        // value is written only when strictInt yields a number; otherwise it keeps what it held.
        if (const auto number = viewvalues::strictInt(texts[field], 0, std::numeric_limits<uint32_t>::max()))
            value = uint32_t(*number);
        else
            out.invalid << field;
    }

    void toSigned(Field field, int32_t &value)
    {
        if (const auto number = viewvalues::strictInt(texts[field], std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()))
            value = int32_t(*number);
        else
            out.invalid << field;
    }

private:
    // Held by reference: both objects must outlive the converter.
    const Texts &texts;
    Conversion &out;
};

IpProblem ipProblem(const QString &text)
{
    if (text.isEmpty())
        return IpProblem::Empty;
    // Each character up to 0xFF becomes one Latin-1 byte, so the size compared below is also the
    // byte count. This test comes first, so a text that is both too long and outside Latin-1
    // reports NotLatin1.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return IpProblem::NotLatin1;
    // A text of exactly ipBytes characters passes and leaves no room for a terminating zero.
    if (text.size() > ipBytes)
        return IpProblem::TooLong;
    return IpProblem::None;
}

} // namespace

Texts texts(const device_para &para)
{
    Texts out;
    out[Id] = QString::number(para.id);
    out[Baud232] = QString::number(para.baud232);
    out[Baud485] = QString::number(para.baud485);
    // strnlen ends at the first zero or at the end of the array, so an address that fills the
    // whole field is read without running past it.
    out[Ip] = QString::fromUtf8(para.ip, int(strnlen(para.ip, sizeof para.ip)));
    out[Port] = QString::number(para.port);
    for (int axis = 0; axis < 3; ++axis) {
        const AxisFields &f = axisFields[axis];
        out[f.lead] = QString::number(para.lead[axis]);
        out[f.div] = QString::number(para.div[axis]);
        out[f.homeTime] = QString::number(para.home_time[axis]);
        out[f.softLimitMax] = QString::number(para.soft_limit_max[axis]);
        out[f.softLimitMin] = QString::number(para.soft_limit_min[axis]);
    }
    return out;
}

Conversion record(const Texts &texts)
{
    Conversion out;
    Converter convert(texts, out);
    convert.toUnsigned(Id, out.para.id);
    convert.toUnsigned(Baud232, out.para.baud232);
    convert.toUnsigned(Baud485, out.para.baud485);
    out.ip = ipProblem(texts[Ip]);
    if (out.ip == IpProblem::None) {
        const QByteArray bytes = texts[Ip].toLatin1();
        // Copies the characters alone, without a terminating zero; ipProblem has already limited
        // their count to the size of the field.
        std::memcpy(out.para.ip, bytes.constData(), size_t(bytes.size()));
    }
    convert.toSigned(Port, out.para.port);
    for (int axis = 0; axis < 3; ++axis) {
        const AxisFields &f = axisFields[axis];
        convert.toSigned(f.lead, out.para.lead[axis]);
        convert.toSigned(f.div, out.para.div[axis]);
        convert.toSigned(f.homeTime, out.para.home_time[axis]);
        convert.toSigned(f.softLimitMax, out.para.soft_limit_max[axis]);
        convert.toSigned(f.softLimitMin, out.para.soft_limit_min[axis]);
    }
    return out;
}

VersionTexts versionTexts(const version_info &info)
{
    return {QString::number(info.firmware_version), QString::number(info.library_version),
            QString::number(info.serial_number)};
}

} // namespace paravalues
