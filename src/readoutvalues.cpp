/*
 * Turns the raw fields of a status record into what an operator reads. axisState() reduces an
 * axis's status bits and limit switches to one state, and the table `looks` gives that state its
 * word and colours. Nothing is kept between calls.
 */
#include "readoutvalues.h"

#include <QObject>

#include <iterator>

namespace readout {

namespace {

struct StateLook {
    AxisState state;
    // The untranslated source text. stateWord() translates it at each call, so a new language
    // takes effect without rebuilding the table.
    const char *word;
    QColor background;
    QColor foreground;
};

// Every state with its word and colours, in the order in which they win.
const StateLook looks[] = {
    {AxisState::Limit, QT_TRANSLATE_NOOP("QObject", "Limit"), QColor(200, 0, 0), Qt::white},
    {AxisState::HomeTimeOut, QT_TRANSLATE_NOOP("QObject", "Home time-out"), QColor(160, 0, 160), Qt::white},
    {AxisState::Homing, QT_TRANSLATE_NOOP("QObject", "Homing"), QColor(0, 100, 210), Qt::white},
    {AxisState::Paused, QT_TRANSLATE_NOOP("QObject", "Paused"), QColor(255, 215, 0), Qt::black},
    {AxisState::Moving, QT_TRANSLATE_NOOP("QObject", "Moving"), QColor(0, 150, 60), Qt::white},
    {AxisState::NotHomed, QT_TRANSLATE_NOOP("QObject", "Not homed"), QColor(255, 150, 80), Qt::black},
    {AxisState::Idle, QT_TRANSLATE_NOOP("QObject", "Idle"), QColor(215, 215, 215), Qt::black},
};

const StateLook &look(AxisState state)
{
    for (const StateLook &entry : looks)
        if (entry.state == state)
            return entry;
    // Reached only by a value without an entry; the last entry, Idle, then stands in.
    return looks[std::size(looks) - 1];
}

} // namespace

AxisState axisState(const machine_status &info, int axis)
{
    const int32_t word = info.axis_status[axis];
    // The limit words hold one bit per axis: X is 1, Y is 2, Z is 4.
    const uint32_t switchBit = 1u << axis;
    if (word & (TQD_AXIS_LIMIT_N | TQD_AXIS_LIMIT_P) || info.limit_n_status & switchBit
        || info.limit_p_status & switchBit)
        return AxisState::Limit;
    // From here the first match wins, so an axis with both the paused and the running bit set
    // shows Paused.
    if (word & TQD_AXIS_HOME_TIMEOUT)
        return AxisState::HomeTimeOut;
    if (word & TQD_AXIS_HOMING)
        return AxisState::Homing;
    if (word & TQD_AXIS_PAUSED)
        return AxisState::Paused;
    if (word & TQD_AXIS_RUNNING)
        return AxisState::Moving;
    if (word & TQD_AXIS_NOT_HOMED)
        return AxisState::NotHomed;
    return AxisState::Idle;
}

QString stateWord(AxisState state)
{
    return QObject::tr(look(state).word);
}

QColor stateBackground(AxisState state)
{
    return look(state).background;
}

QColor stateForeground(AxisState state)
{
    return look(state).foreground;
}

QString numberText(float value)
{
    // "-0.000" has six characters, four of them zeros, and 4 = 6 - 2 drops the sign; "-0.001" has
    // only three zeros and keeps it.
    QString text = QString::number(double(value), 'f', Decimals);
    // -0.0004 rounds to "-0.000": no sign on a zero.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1);
    return text;
}

bool programRunning(const machine_status &info)
{
    return info.machine_run_status & TQD_RUN_AUTO;
}

QString programWord(bool running)
{
    return running ? QObject::tr("Program running") : QObject::tr("Manual");
}

QString linkWord(bool lost)
{
    return lost ? QObject::tr("Link lost") : QObject::tr("Connected");
}

} // namespace readout
