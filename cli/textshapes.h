// The tool's output for people: a controller's status, a dry run's result
// and the outcome of a stop, in English lines. The words of the status come
// from StatusWords, the ending of a dry run from DryRun, the meaning of a
// result code from ResultCode. Pure functions.
#ifndef TEXTSHAPES_H
#define TEXTSHAPES_H

#include "dryrun.h"
#include "stopsequence.h"
#include "tqd2810api.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace textshapes {

QStringList status(const QString &controller, const machine_status &status, const std::optional<version_info> &version);

QStringList dryRun(const DryRunResult &result, const QByteArray &program);

// "127.0.0.1:8088: program and axes stopped (0.004 s)" or, when not
// delivered, the failure with its code and meaning.
QString stop(const QString &controller, const StopOutcome &outcome);

} // namespace textshapes

#endif
