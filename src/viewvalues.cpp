/*
 * Converts between form input and the numbers a command carries, and answers questions about a
 * status record. Typed text passes through one strict locale and yields nullopt when unusable, so
 * a bad field is never mistaken for zero. The record helpers work only on the records or words
 * passed in.
 */
#include "viewvalues.h"

#include "visibletext.h"

#include <QLocale>
#include <QObject>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace viewvalues {

namespace {
// "C" notation with no group separators: "1,5" is not a number.
const QLocale &cNumbers()
{
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return c;
    }();
    return locale;
}
} // namespace

std::optional<float> strictFloat(const QString &text)
{
    bool ok = false;
    const double value = cNumbers().toDouble(text.trimmed(), &ok);
    // The range is checked while still a double: 1e39 is finite there but does not fit a float.
    if (!ok || !std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(value);
}

std::optional<qint64> strictInt(const QString &text, qint64 min, qint64 max)
{
    bool ok = false;
    // The "C" locale takes no group separators; base 10 only.
    const qint64 value = cNumbers().toLongLong(text.trimmed(), &ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

FieldReading readField(const QString &text, const QString &formDefault)
{
    FieldReading reading;
    // A blank field takes the form's default and flags it for restoring; with no default it falls
    // through and yields no value.
    if (text.trimmed().isEmpty() && !formDefault.isEmpty()) {
        reading.value = strictFloat(formDefault);
        reading.restoreDefault = true;
        return reading;
    }
    reading.value = strictFloat(text);
    return reading;
}

std::optional<int> strictHomeDirection(const QString &text, const QString &formDefault)
{
    const QString typed = text.trimmed().isEmpty() ? formDefault : text;
    const auto direction = strictInt(typed, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    if (!direction)
        return std::nullopt;
    // The full qint64 range was let through above so that other integers land here: 2 stays 2, 7
    // becomes 1, while "1.5" was already refused.
    return *direction == 1 || *direction == 2 ? int(*direction) : 1;
}

// x, y and z weigh 1, 2 and 4, so x with z gives 5. Fewer than two give nullopt; with all three
// set the first test wins and gives 3.
std::optional<int> axisMask(bool x, bool y, bool z)
{
    if (x && y)
        return 3;
    if (x && z)
        return 5;
    if (y && z)
        return 6;
    return std::nullopt;
}

int arcDirection(bool checked)
{
    return checked ? 2 : 1;
}

int outputLevel(bool checked)
{
    return checked ? 1 : 0;
}

QString numberText(float value)
{
    return QString("%1").arg(double(value));
}

QList<QByteArray> programNames(const machine_status &info)
{
    QList<QByteArray> names;
    for (const char *entry : info.file_name) {
        // An entry without its terminating zero is cut at the entry's end.
        const int length = int(qstrnlen(entry, sizeof(info.file_name[0])));
        // Empty entries are dropped, so a list index need not match the record's slot.
        if (length > 0)
            names.append(QByteArray(entry, length));
    }
    return names;
}

QStringList programNameTexts(const machine_status &info)
{
    QStringList texts;
    for (const QByteArray &name : programNames(info))
        texts.append(visibletext::fromUtf8(name));
    return texts;
}

// Inputs are active low: a 0 bit means active.
bool inputActive(uint32_t inputStatus, int input)
{
    return !bitSet(inputStatus, input);
}

// The bit must lie in 0 to 31, since a wider shift is undefined.
bool bitSet(uint32_t word, int bit)
{
    return (word >> bit) & 1u;
}

bool axisPaused(int32_t axisStatus)
{
    return axisStatus & TQD_AXIS_PAUSED;
}

bool reportsMotion(const machine_status &info)
{
    if (info.machine_run_status & TQD_RUN_AUTO)
        return true;
    for (int32_t word : info.axis_status)
        if (word & TQD_AXIS_RUNNING)
            return true;
    return false;
}

// A paused axis still counts as in motion here, whereas reportsMotion ignores the paused bit.
bool motionEnded(const machine_status &info)
{
    for (int32_t word : info.axis_status)
        if (word & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED))
            return false;
    return true;
}

bool looksRestarted(const machine_status &before, const machine_status &now)
{
    const auto fresh = [](const machine_status &record) {
        for (int axis = 0; axis < 3; ++axis)
            if (record.real_pos[axis] != 0.0f || !(record.axis_status[axis] & TQD_AXIS_NOT_HOMED))
                return false;
        return true;
    };
    // Requiring the earlier record not to be fresh keeps a controller that was never homed or
    // moved from passing as restarted.
    return fresh(now) && !fresh(before);
}

QString downloadText(const QString &file, qint64 bytes, qint64 elapsedMs)
{
    // One arg call fills all three places, so a "%2" inside a file name is left alone.
    return QObject::tr("Downloading %1 (%2), %3 s")
        .arg(file, QLocale().formattedDataSize(bytes), QString::number(double(elapsedMs) / 1000.0, 'f', 1));
}

} // namespace viewvalues
