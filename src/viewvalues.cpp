#include "viewvalues.h"

#include <QtGlobal>

#include <cmath>

namespace viewvalues {

float fieldFloat(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // "nan" and "inf" convert, but no controller command may carry them.
    if (!ok || !std::isfinite(value))
        return 0.0f;
    return value;
}

int fieldInt(const QString &text)
{
    return text.toInt(nullptr, 10);
}

int homeDirection(const QString &text)
{
    const int direction = fieldInt(text);
    return direction == 1 || direction == 2 ? direction : 1;
}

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

QStringList programNames(const machine_status &info)
{
    QStringList names;
    for (const char *entry : info.file_name) {
        // An entry without its terminating zero is cut at the entry's end.
        const int length = int(qstrnlen(entry, sizeof(info.file_name[0])));
        if (length > 0)
            names.append(QString::fromUtf8(entry, length));
    }
    return names;
}

bool inputActive(uint32_t inputStatus, int input)
{
    return !bitSet(inputStatus, input);
}

bool bitSet(uint32_t word, int bit)
{
    return (word >> bit) & 1u;
}

bool axisPaused(int32_t axisStatus)
{
    return axisStatus & TQD_AXIS_PAUSED;
}

} // namespace viewvalues
