// Trace lines: diagnostic output on Qt's debug channel (category "default",
// debug level), never shown in the user interface. Every line starts with
// the source location "[ file : function : line ]"; the message items follow,
// separated by single spaces, text variables quoted (QDebug's own rules).
//
//     TRACE() << "connect fail";
//     TRACE() << path;            // a QString: printed in double quotes
#ifndef TRACE_H
#define TRACE_H

#include <QDebug>

namespace trace {
// The file's name without its directories.
constexpr const char *baseName(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}
} // namespace trace

#define TRACE() TRACE_FOR(__FUNCTION__)

// A trace line written on behalf of `function`: for work that a slot starts
// and a later queued call finishes, whose lines belong to the slot.
#define TRACE_FOR(function) \
    (qDebug() << "[" << trace::baseName(__FILE__) << ":" << (function) << ":" << __LINE__ << "]")

#endif
