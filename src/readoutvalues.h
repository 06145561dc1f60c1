// What the operator's readout strip shows of a status record: one state per
// axis in words and colours, positions and speeds with a fixed number of
// decimals, the program state. Pure functions, no widgets.
#ifndef READOUTVALUES_H
#define READOUTVALUES_H

#include "tqd2810library.h"

#include <QColor>
#include <QString>

namespace readout {

// The one state an axis shows. Where several hold, the earlier in this list
// wins: a limit switch and a homing time-out need the operator first.
enum class AxisState { Limit, HomeTimeOut, Homing, Paused, Moving, NotHomed, Idle };
constexpr AxisState AllStates[] = {AxisState::Limit,  AxisState::HomeTimeOut, AxisState::Homing, AxisState::Paused,
                                   AxisState::Moving, AxisState::NotHomed,    AxisState::Idle};

// The state of `axis` (0 X, 1 Y, 2 Z): its status word and its limit switches.
AxisState axisState(const machine_status &info, int axis);

// The state's word in the current language, and its colours.
QString stateWord(AxisState state);
QColor stateBackground(AxisState state);
QColor stateForeground(AxisState state);

// Decimals of every number the strip shows.
constexpr int Decimals = 3;
// A position or speed with three decimals in "C" notation, whatever the
// locale: 12.5 gives "12.500"; a value that rounds to zero never shows a
// minus sign.
QString numberText(float value);

// A program runs on the controller (rather than manual operation).
bool programRunning(const machine_status &info);
// The program state in words: "Program running" or "Manual".
QString programWord(bool running);
// The link in words: "Link lost" or "Connected".
QString linkWord(bool lost);

} // namespace readout

#endif
