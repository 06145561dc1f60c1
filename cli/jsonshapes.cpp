/*
 * Builds the JSON documents the commands print. Each top-level shape starts from document(), which
 * adds the format version, and then inserts its own fields; smaller shapes such as axes() and
 * result() are nested inside them. Nothing here prints or talks to a controller: the functions
 * turn values already read or computed into objects. Values that are absent appear as null or are
 * left out, depending on the field.
 */
#include "jsonshapes.h"

#include "compilewarnings.h"
#include "resultcode.h"
#include "statuswords.h"
#include "viewvalues.h"

#include <QJsonArray>

#include <cmath>

namespace jsonshapes {

namespace {

// Indexed by axis number, so the order must match that of the three-element arrays in the status
// and the dry run.
const char *const axisKeys[] = {"x", "y", "z"};

QJsonObject document()
{
    return QJsonObject{{QStringLiteral("version"), DocumentVersion}};
}

// Converting to UTC first makes the text end in Z whatever zone the time came in: 14:00:00.250 at
// two hours ahead of UTC becomes 12:00:00.250Z.
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// These words are output that programs may compare with, so they are kept apart from the readable
// message. Without a default case, a compiler can point out a kind added later; the empty text is
// only for a value outside the cases.
QString warningKey(CompileWarning::Kind kind)
{
    switch (kind) {
    case CompileWarning::Kind::NotAWholeNumber: return QStringLiteral("not-a-whole-number");
    case CompileWarning::Kind::NotANumber: return QStringLiteral("not-a-number");
    case CompileWarning::Kind::Empty: return QStringLiteral("empty");
    case CompileWarning::Kind::UnknownCode: return QStringLiteral("unknown-code");
    case CompileWarning::Kind::TargetOutside: return QStringLiteral("target-outside");
    }
    return QString();
}

// Entry 0 of the array is bit 0. The comparison passes bitSet() through for ordinary words and
// inverts it for active-low ones: if only bit 0 of four is clear, an active-low word gives true,
// false, false, false.
QJsonArray bits(uint32_t word, int count, bool activeLow)
{
    QJsonArray out;
    for (int bit = 0; bit < count; ++bit)
        out.append(viewvalues::bitSet(word, bit) != activeLow);
    return out;
}

} // namespace

// Finds the shortest decimal that still converts back to the same float, so that 0.1f prints as
// 0.1 and not as 0.10000000149011612. For 12.345f the tries with one to four digits give other
// floats, and the fifth, 12.345, matches.
QJsonValue number(float value)
{
    // Single precision round-trips in at most 9 significant digits.
    for (int digits = 1; digits < 9; ++digits) {
        const double shorter = QString::number(double(value), 'g', digits).toDouble();
        if (float(shorter) == value)
            return shorter;
    }
    // Reached when eight digits are not enough, and for NaN, which equals nothing, not even
    // itself.
    return double(value);
}

QJsonObject axes(const float (&values)[3])
{
    QJsonObject out;
    for (int axis = 0; axis < 3; ++axis)
        out.insert(QLatin1String(axisKeys[axis]), number(values[axis]));
    return out;
}

// The other overload takes a reference to a plain array, which std::array does not convert to, so
// the values are copied into one.
QJsonObject axes(const std::array<float, 3> &values)
{
    const float plain[3] = {values[0], values[1], values[2]};
    return axes(plain);
}

// The name may be empty for an unlisted code; the number is there in any case, so a reader should
// rely on "code".
QJsonObject result(int code)
{
    return QJsonObject{{QStringLiteral("code"), code},
                       {QStringLiteral("name"), ResultCode::name(code)},
                       {QStringLiteral("meaning"), ResultCode::meaning(code)}};
}

QJsonObject status(const QString &controller, const QDateTime &time, const machine_status &status,
                   const std::optional<version_info> &version)
{
    QJsonObject out = document();
    out.insert(QStringLiteral("controller"), controller);
    out.insert(QStringLiteral("time"), timeText(time));
    // This shape is built only after a successful read, so the link word is fixed; statusFailure()
    // uses the opposite one.
    out.insert(QStringLiteral("link"), QLatin1String(StatusWords::link(1).key));
    out.insert(QStringLiteral("mode"), QLatin1String(StatusWords::mode(status.machine_run_status).key));
    out.insert(QStringLiteral("run_status"), status.machine_run_status);
    QJsonObject axisObjects;
    for (int axis = 0; axis < 3; ++axis) {
        // One status word per axis yields the run, home and limit keys. The raw number is included
        // as well, so nothing is lost in the translation.
        const int word = status.axis_status[axis];
        axisObjects.insert(QLatin1String(axisKeys[axis]),
                           QJsonObject{{QStringLiteral("position"), number(status.real_pos[axis])},
                                       {QStringLiteral("speed"), number(status.real_speed[axis])},
                                       {QStringLiteral("status"), word},
                                       {QStringLiteral("run"), QLatin1String(StatusWords::run(word).key)},
                                       {QStringLiteral("home"), QLatin1String(StatusWords::home(word).key)},
                                       {QStringLiteral("limit"), QLatin1String(StatusWords::limit(word).key)}});
    }
    out.insert(QStringLiteral("axes"), axisObjects);
    // The inputs are active-low and the limit switches are not, so true means active in all three
    // arrays.
    out.insert(QStringLiteral("inputs"), bits(status.input_status, 4, true));
    out.insert(QStringLiteral("limit_switches"),
               QJsonObject{{QStringLiteral("negative"), bits(status.limit_n_status, 3, false)},
                           {QStringLiteral("positive"), bits(status.limit_p_status, 3, false)}});
    out.insert(QStringLiteral("programs"), QJsonArray::fromStringList(viewvalues::programNameTexts(status)));
    // "identity" is missing altogether when the version could not be read, so readers must test
    // for the key.
    if (version)
        out.insert(QStringLiteral("identity"),
                   QJsonObject{{QStringLiteral("firmware_version"), qint64(version->firmware_version)},
                               {QStringLiteral("library_version"), qint64(version->library_version)},
                               {QStringLiteral("serial_number"), qint64(version->serial_number)}});
    return out;
}

// Has the same controller, time and link fields as status(), but "error" in place of the values,
// so a reader of a watch can tell the two apart by that key.
QJsonObject statusFailure(const QString &controller, const QDateTime &time, const char *operation, int code)
{
    QJsonObject out = document();
    out.insert(QStringLiteral("controller"), controller);
    out.insert(QStringLiteral("time"), timeText(time));
    out.insert(QStringLiteral("link"), QLatin1String(StatusWords::link(0).key));
    QJsonObject error = result(code);
    error.insert(QStringLiteral("operation"), QLatin1String(operation));
    out.insert(QStringLiteral("error"), error);
    return out;
}

QJsonObject programs(const QString &controller, const QStringList &names)
{
    QJsonObject out = document();
    out.insert(QStringLiteral("controller"), controller);
    out.insert(QStringLiteral("programs"), QJsonArray::fromStringList(names));
    return out;
}

// The rows are checked here, while the notes come from the caller. A program without warnings
// gives an empty array, not a missing key.
QJsonObject check(const QString &file, const ProgramRows &rows, const QStringList &notes)
{
    QJsonArray warnings;
    for (const CompileWarning &warning : CompileWarnings::check(rows))
        warnings.append(QJsonObject{{QStringLiteral("row"), warning.row},
                                    {QStringLiteral("column"), warning.column},
                                    {QStringLiteral("column_title"), CompileWarnings::columnTitle(warning.column)},
                                    {QStringLiteral("kind"), warningKey(warning.kind)},
                                    {QStringLiteral("text"), warning.text},
                                    {QStringLiteral("message"), warning.message(rows.size())}});
    QJsonObject out = document();
    out.insert(QStringLiteral("file"), file);
    out.insert(QStringLiteral("rows"), rows.size());
    out.insert(QStringLiteral("warnings"), warnings);
    out.insert(QStringLiteral("notes"), QJsonArray::fromStringList(notes));
    return out;
}

// Works like warningKey(): fixed words for programs to compare with, while the sentence for people
// comes from DryRun::endingText().
QString endingKey(DryRunResult::Ending ending)
{
    switch (ending) {
    case DryRunResult::Ending::EndOfProgram: return QStringLiteral("end-of-program");
    case DryRunResult::Ending::Exit: return QStringLiteral("exit");
    case DryRunResult::Ending::Error: return QStringLiteral("error");
    case DryRunResult::Ending::TimeLimit: return QStringLiteral("time-limit");
    case DryRunResult::Ending::Cancelled: return QStringLiteral("cancelled");
    case DryRunResult::Ending::Refused: return QStringLiteral("refused");
    }
    return QString();
}

QJsonObject dryRun(const DryRunSource &source, const DryRunResult &result, const QByteArray &program)
{
    // A negative row means the ending belongs to no row and is written as null, which keeps it
    // distinct from row 0.
    QJsonObject ending{{QStringLiteral("kind"), endingKey(result.ending)},
                       {QStringLiteral("text"), DryRun::endingText(result, program)},
                       {QStringLiteral("row"), result.row >= 0 ? QJsonValue(result.row) : QJsonValue()}};
    if (!result.error.isEmpty())
        ending.insert(QStringLiteral("error"), result.error);

    QJsonArray outputs;
    for (const DryRunOutputSwitch &s : result.outputs)
        outputs.append(QJsonObject{{QStringLiteral("time"), s.time},
                                   {QStringLiteral("output"), s.output},
                                   {QStringLiteral("on"), s.on}});

    QJsonArray inputs;
    for (const bool active : source.start.inputs)
        inputs.append(active);
    // "para_given" says whether the source held a parameter set, "para_applied" what the run
    // reports about using it, so the two are separate fields. An empty "from" becomes null.
    QJsonObject start{{QStringLiteral("from"), source.from.isEmpty() ? QJsonValue() : QJsonValue(source.from)},
                      {QStringLiteral("positions"), axes(source.start.positions)},
                      {QStringLiteral("inputs"), inputs},
                      {QStringLiteral("para_given"), source.start.para.has_value()},
                      {QStringLiteral("para_applied"), result.paraApplied}};

    QJsonObject out = document();
    out.insert(QStringLiteral("file"), source.file);
    out.insert(QStringLiteral("rows"), result.rowCount);
    out.insert(QStringLiteral("time_limit"), source.timeLimit);
    out.insert(QStringLiteral("start"), start);
    out.insert(QStringLiteral("ending"), ending);
    out.insert(QStringLiteral("run_time"), result.runTime);
    out.insert(QStringLiteral("settled_time"), result.settledTime);
    out.insert(QStringLiteral("still_moving"), result.stillMoving);
    out.insert(QStringLiteral("final_positions"), axes(result.finalPositions));
    out.insert(QStringLiteral("outputs"), outputs);
    // Written as a double, which holds whole numbers exactly up to 2 to the power of 53.
    out.insert(QStringLiteral("outputs_not_kept"), double(result.outputsNotKept));
    return out;
}

QJsonObject stop(const QString &controller, const StopOutcome &outcome)
{
    QJsonObject out = document();
    out.insert(QStringLiteral("controller"), controller);
    out.insert(QStringLiteral("delivered"), outcome.delivered);
    // Rounded to whole milliseconds: 0.123456 becomes 123.456, then 123, then 0.123.
    out.insert(QStringLiteral("seconds"), std::round(outcome.seconds * 1000) / 1000);
    // The code and operation are reported only for a stop that was not delivered, in the same form
    // as in statusFailure().
    if (!outcome.delivered) {
        QJsonObject error = result(outcome.code);
        error.insert(QStringLiteral("operation"), QLatin1String(outcome.operation));
        out.insert(QStringLiteral("error"), error);
    }
    return out;
}

} // namespace jsonshapes
