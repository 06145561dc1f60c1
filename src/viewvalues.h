// Conversions between the operation view's fields and the values the
// controller library takes, and decodings of the live status record for
// display. Pure functions, no widgets.
#ifndef VIEWVALUES_H
#define VIEWVALUES_H

#include "tqd2810library.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace viewvalues {

// Axis numbers as the library counts them.
enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2 };

// Axis value that pauses or resumes an interpolated move.
constexpr int InterpolationAxis = 7;
// Length of a jog: a relative move that the button's release cuts short.
constexpr float JogDistance = 99999.0f;
constexpr int RelativeMove = 1;
constexpr int AbsoluteMove = 2;
constexpr int StopMode = 1;

// A typed number in "C" notation ("1.5", "-2", "1e3", surrounding blanks
// allowed) whatever the locale; none for anything else: "1,5", "fast",
// "nan", "inf", an empty text, or a value beyond the float range ("1e39").
std::optional<float> strictFloat(const QString &text);
// A base-10 integer (optional sign, surrounding blanks allowed) within
// [min, max]; none for anything else.
std::optional<qint64> strictInt(const QString &text, qint64 min, qint64 max);
// What a motion command takes from one typed field.
struct FieldReading {
    std::optional<float> value; // none: the field holds no number
    bool restoreDefault = false; // the field was empty and gets its default back
};
// A "C" number is taken as typed; an empty field that has a form default
// (formDefault not empty) takes that default; anything else gives none.
FieldReading readField(const QString &text, const QString &formDefault);
// Homing direction of a typed field: 1 or 2 as typed, any other integer 1;
// none for text that is not an integer. An empty field takes formDefault.
std::optional<int> strictHomeDirection(const QString &text, const QString &formDefault);
// Axis mask of a two-axis move (bit 0 X, bit 1 Y, bit 2 Z): 3, 5 or 6 in
// that order of preference; none when fewer than two axes are chosen.
std::optional<int> axisMask(bool x, bool y, bool z);
// Arc direction: 1 unchecked, 2 checked.
int arcDirection(bool checked);
// Output level: 1 on, 0 off.
int outputLevel(bool checked);

// A live number as the form shows it: general format, six significant digits.
QString numberText(float value);
// The names of the stored programs as the record holds them (bytes up to
// the terminating zero, or the whole entry without one), empty entries
// skipped, in record order.
QList<QByteArray> programNames(const machine_status &info);
// The same names as text to show or print: UTF-8 decoded, undecodable bytes
// and controls escaped ("a\\xFF.elo"), so two names never read alike.
QStringList programNameTexts(const machine_status &info);
// Inputs are reported active-low: a clear bit means the input is on.
bool inputActive(uint32_t inputStatus, int input);
bool bitSet(uint32_t word, int bit);
bool axisPaused(int32_t axisStatus);
// A controller that reports a moving axis or a running program.
bool reportsMotion(const machine_status &info);
// No axis moves or holds a paused move: an interpolated move has ended.
bool motionEnded(const machine_status &info);
// Whether `now` looks like a controller started afresh since `before`: every
// position 0 and no axis homed, where `before` had a position or a homing.
bool looksRestarted(const machine_status &before, const machine_status &now);

// What the busy row says while a file goes to the controller: its name, its
// size and the seconds since it was sent ("Downloading fw.bin (1.00 MiB),
// 2.5 s").
QString downloadText(const QString &file, qint64 bytes, qint64 elapsedMs);

} // namespace viewvalues

#endif
