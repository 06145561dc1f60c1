/*
 * Builds the lines a person reads for a controller's status, a dry run and a stop. Each function
 * works from records already filled in and returns text without printing it, so the caller chooses
 * the stream. Labels are padded by hand to one width per report, 10 characters in the status and
 * 15 in the dry run, and a new labelled line needs the same padding to stay in column.
 */
#include "textshapes.h"

#include "statuswords.h"
#include "tooloutput.h"
#include "viewvalues.h"

namespace textshapes {

namespace {

const char *const axisNames[] = {"X", "Y", "Z"};

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString position(float value)
{
    return viewvalues::numberText(value);
}

} // namespace

QStringList status(const QString &controller, const machine_status &status, const std::optional<version_info> &version)
{
    QStringList lines;
    // A positive result of the status call means the record was filled, so the fixed 1 asks for
    // the link word of that case.
    lines << QStringLiteral("%1  %2, %3")
                 .arg(controller, StatusWords::text(StatusWords::link(1)),
                      StatusWords::text(StatusWords::mode(status.machine_run_status)));
    // Negative widths pad on the right. "axis" with two spaces and an axis letter with five both
    // take 6 characters, so the columns line up as long as the widths here and in the rows below
    // change together.
    lines << QStringLiteral("axis  %1 %2 %3 %4 %5")
                 .arg(QStringLiteral("position"), -12)
                 .arg(QStringLiteral("speed"), -12)
                 .arg(QStringLiteral("run"), -8)
                 .arg(QStringLiteral("home"), -14)
                 .arg(QStringLiteral("limit"));
    for (int axis = 0; axis < 3; ++axis) {
        const int word = status.axis_status[axis];
        lines << QStringLiteral("%1     %2 %3 %4 %5 %6")
                     .arg(QLatin1String(axisNames[axis]))
                     .arg(position(status.real_pos[axis]), -12)
                     .arg(position(status.real_speed[axis]), -12)
                     .arg(StatusWords::text(StatusWords::run(word)), -8)
                     .arg(StatusWords::text(StatusWords::home(word)), -14)
                     .arg(StatusWords::text(StatusWords::limit(word)));
    }
    QStringList inputs;
    // In the record a clear bit means an active input, so this word goes through inputActive and
    // not through bitSet like the limit switches.
    for (int input = 0; input < 4; ++input)
        inputs << QStringLiteral("IN%1 %2").arg(input).arg(onOff(viewvalues::inputActive(status.input_status, input)));
    lines << QStringLiteral("inputs    ") + inputs.join(QStringLiteral(", "));
    QStringList switches;
    // One arg call fills both places of %1: with only bit 0 set in limit_p_status, X reads "X-
    // off, X+ on".
    for (int axis = 0; axis < 3; ++axis)
        switches << QStringLiteral("%1- %2, %1+ %3")
                        .arg(QLatin1String(axisNames[axis]), onOff(viewvalues::bitSet(status.limit_n_status, axis)),
                             onOff(viewvalues::bitSet(status.limit_p_status, axis)));
    lines << QStringLiteral("switches  ") + switches.join(QStringLiteral(", "));
    const QStringList programs = viewvalues::programNameTexts(status);
    lines << QStringLiteral("programs  ")
            + (programs.isEmpty() ? QStringLiteral("none") : programs.join(QStringLiteral(", ")));
    if (version)
        lines << QStringLiteral("firmware  %1, library %2, serial %3")
                     .arg(version->firmware_version)
                     .arg(version->library_version)
                     .arg(version->serial_number);
    return lines;
}

QStringList dryRun(const DryRunResult &result, const QByteArray &program)
{
    QStringList lines;
    lines << QStringLiteral("ending         ") + DryRun::endingText(result, program);
    // Row 0 is a real row and is printed; a negative one means there is none to name.
    if (result.row >= 0)
        lines << QStringLiteral("row            %1").arg(result.row);
    QString time = DryRun::durationText(result.runTime);
    // The margin keeps rounding from adding the remark: 2.0 against 2.0000000001 adds nothing, 2.0
    // against 2.5 does.
    if (result.settledTime > result.runTime + 1e-9)
        time += QStringLiteral(", motions at rest after ") + DryRun::durationText(result.settledTime);
    if (result.stillMoving)
        time += QStringLiteral(", axes still moving or paused at the end");
    lines << QStringLiteral("run time       ") + time;
    lines << QStringLiteral("final position X %1  Y %2  Z %3")
                 .arg(position(result.finalPositions[0]), position(result.finalPositions[1]),
                      position(result.finalPositions[2]));
    if (!result.paraApplied)
        lines << QStringLiteral("parameter set  the model's factory set");
    if (result.outputs.isEmpty())
        lines << QStringLiteral("outputs        none switched");
    for (const DryRunOutputSwitch &s : result.outputs)
        lines << QStringLiteral("output         %1  OUT%2 %3")
                     .arg(DryRun::durationText(s.time))
                     .arg(s.output)
                     .arg(onOff(s.on));
    // Tells the reader that the list above is cut short, and by how many switches.
    if (result.outputsNotKept > 0)
        lines << QStringLiteral("output         ... and %1 more").arg(result.outputsNotKept);
    return lines;
}

QString stop(const QString &controller, const StopOutcome &outcome)
{
    // The operation and its code describe a failure, so they are read only when the stop was not
    // delivered.
    if (outcome.delivered)
        return QStringLiteral("%1: program and axes stopped (%2 s)")
            .arg(controller, QString::number(outcome.seconds, 'f', 3));
    return QStringLiteral("%1: stop not delivered: %2")
        .arg(controller, ToolOutput::libraryFailureText(outcome.operation, outcome.code));
}

} // namespace textshapes
