/*
 * Decodes status integers into words by testing bit masks from constant tables. mode(), run(),
 * home() and limit() each hand their table to firstMatch(), while link() needs only a zero test.
 * They return references to constants, which stay valid for the whole run. text() translates a
 * word when asked, and texts() puts all of this together into one row of 11 texts.
 */
#include "statuswords.h"

#include "tqd2810library.h"

#include <QCoreApplication>

namespace {

// One rule of a column: it matches when the word has every bit of `mask`
// set; a mask of 0 matches any word and ends each table.
struct Rule {
    int mask;
    StatusWords::Word word;
};

// "Unkown" is the word the dock has always shown for no known bit.
constexpr StatusWords::Word unknown{"unknown", QT_TRANSLATE_NOOP("QObject", "Unkown")};

constexpr Rule modeRules[] = {
    {TQD_RUN_MANUAL, {"manual", QT_TRANSLATE_NOOP("QObject", "Manual")}},
    {TQD_RUN_AUTO, {"auto", QT_TRANSLATE_NOOP("QObject", "Auto")}},
    {0, unknown},
};

// The order settles words with several bits set: running and paused together read "Running". The
// same holds for homing before home done in the next table.
constexpr Rule runRules[] = {
    {TQD_AXIS_RUNNING, {"running", QT_TRANSLATE_NOOP("QObject", "Running")}},
    {TQD_AXIS_PAUSED, {"paused", QT_TRANSLATE_NOOP("QObject", "Pause")}},
    {TQD_AXIS_STOPPED, {"stopped", QT_TRANSLATE_NOOP("QObject", "Stop")}},
    {0, unknown},
};

constexpr Rule homeRules[] = {
    {TQD_AXIS_HOMING, {"homing", QT_TRANSLATE_NOOP("QObject", "Home")}},
    {TQD_AXIS_HOME_DONE, {"homed", QT_TRANSLATE_NOOP("QObject", "Home Done")}},
    {TQD_AXIS_NOT_HOMED, {"not-homed", QT_TRANSLATE_NOOP("QObject", "No Home")}},
    {TQD_AXIS_HOME_TIMEOUT, {"home-timeout", QT_TRANSLATE_NOOP("QObject", "Home Overtime")}},
    {0, unknown},
};

// Both "not triggered" bits are tested before both "triggered" bits.
constexpr Rule limitRules[] = {
    {TQD_AXIS_LIMIT_N_CLEAR | TQD_AXIS_LIMIT_P_CLEAR, {"no-limit", QT_TRANSLATE_NOOP("QObject", "No Limit")}},
    {TQD_AXIS_LIMIT_N | TQD_AXIS_LIMIT_P, {"both-limits", QT_TRANSLATE_NOOP("QObject", "Limit +&- Trigger")}},
    {TQD_AXIS_LIMIT_N, {"negative-limit", QT_TRANSLATE_NOOP("QObject", "Limit- Trigger")}},
    {TQD_AXIS_LIMIT_P, {"positive-limit", QT_TRANSLATE_NOOP("QObject", "Limit+ Trigger")}},
    {TQD_AXIS_LIMIT_P_CLEAR, {"positive-clear", QT_TRANSLATE_NOOP("QObject", "Limit+ No Trigger")}},
    {TQD_AXIS_LIMIT_N_CLEAR, {"negative-clear", QT_TRANSLATE_NOOP("QObject", "Limit- No Trigger")}},
    {0, unknown},
};

constexpr StatusWords::Word connected{"connected", QT_TRANSLATE_NOOP("QObject", "Connect")};
constexpr StatusWords::Word disconnected{"disconnected", QT_TRANSLATE_NOOP("QObject", "Disconnect")};

template <std::size_t N>
const StatusWords::Word &firstMatch(const Rule (&rules)[N], int word)
{
    // Comparing with the whole mask, not just with non-zero, makes a two-bit rule need both bits.
    // In limitRules the two-bit rules must therefore stay above the single ones: with both limit
    // bits set and TQD_AXIS_LIMIT_N tested first, the result would be "Limit- Trigger" and the
    // positive limit would go unmentioned.
    for (const Rule &rule : rules)
        if ((word & rule.mask) == rule.mask)
            return rule.word;
    return unknown;
}

} // namespace

const StatusWords::Word &StatusWords::link(int linkStatus)
{
    // Any non-zero value counts as connected, not just 1.
    return linkStatus != 0 ? connected : disconnected;
}

const StatusWords::Word &StatusWords::mode(int deviceStatus) { return firstMatch(modeRules, deviceStatus); }
const StatusWords::Word &StatusWords::run(int axisStatus) { return firstMatch(runRules, axisStatus); }
const StatusWords::Word &StatusWords::home(int axisStatus) { return firstMatch(homeRules, axisStatus); }
const StatusWords::Word &StatusWords::limit(int axisStatus) { return firstMatch(limitRules, axisStatus); }

QString StatusWords::text(const Word &word)
{
    return QCoreApplication::translate("QObject", word.text);
}

QStringList StatusWords::texts(int linkStatus, int deviceStatus, int xStatus, int yStatus, int zStatus)
{
    // The order is by kind of state and then by axis, and must match the dock's headers. Each axis
    // word is decoded three times: xStatus gives the texts at indexes 2, 5 and 8, which land in
    // columns 3, 6 and 9.
    return {text(link(linkStatus)), text(mode(deviceStatus)), text(run(xStatus)),   text(run(yStatus)),
            text(run(zStatus)),     text(home(xStatus)),      text(home(yStatus)),  text(home(zStatus)),
            text(limit(xStatus)),   text(limit(yStatus)),     text(limit(zStatus))};
}
