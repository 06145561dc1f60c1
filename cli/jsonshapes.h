// The tool's JSON documents (docs/cli.md describes each): a controller's
// status, a dry run's result, a check's warnings, the stored programs, the
// outcome of a stop. Every document carries "version" (the shape's version,
// DocumentVersion) and keys in snake case; words come with the stable keys
// of StatusWords. Pure functions.
#ifndef JSONSHAPES_H
#define JSONSHAPES_H

#include "dryrun.h"
#include "programrow.h"
#include "stopsequence.h"
#include "tqd2810api.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace jsonshapes {

constexpr int DocumentVersion = 1;

// A float as the shortest decimal that reads back as the same float
// (0.1f is 0.1, not 0.10000000149011612).
QJsonValue number(float value);
// {"x": ..., "y": ..., "z": ...}
QJsonObject axes(const float (&values)[3]);
QJsonObject axes(const std::array<float, 3> &values);
// A library result: {"code": -5, "name": "TQD_ERR_CONNECT", "meaning": "..."}
QJsonObject result(int code);

// A status read at `time`, with the version set when it was read.
QJsonObject status(const QString &controller, const QDateTime &time, const machine_status &status,
                   const std::optional<version_info> &version);
// A status read that failed.
QJsonObject statusFailure(const QString &controller, const QDateTime &time, const char *operation, int code);

// The names of the programs stored in a controller.
QJsonObject programs(const QString &controller, const QStringList &names);

// A program file's compile warnings and the notes on its shape.
QJsonObject check(const QString &file, const ProgramRows &rows, const QStringList &notes);

// How a dry run started.
struct DryRunSource {
    QString file;
    QString from;           // the controller the start was read from; empty: none
    DryRunStart start;
    double timeLimit = DryRun::DefaultTimeLimit;
};
QJsonObject dryRun(const DryRunSource &source, const DryRunResult &result, const QByteArray &program);
// "end-of-program", "exit", "error", "time-limit", "cancelled", "refused"
QString endingKey(DryRunResult::Ending ending);

// The outcome of stopping one controller.
QJsonObject stop(const QString &controller, const StopOutcome &outcome);

} // namespace jsonshapes

#endif
