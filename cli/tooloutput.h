// Where the tool's output goes: results on standard output, one line or one
// JSON document at a time, and failures on standard error, one line each
// starting with "tqd2810: ". Every write is flushed at once, so a script
// reading a --watch or stop-all stream sees each line as it happens. Safe to
// use from several threads.
#ifndef TOOLOUTPUT_H
#define TOOLOUTPUT_H

#include "exitcode.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <cstdio>

class ToolOutput {
public:
    explicit ToolOutput(std::FILE *out = stdout, std::FILE *err = stderr);

    // One line of output.
    void print(const QString &line);
    // One JSON document on a line of its own.
    void printJson(const QJsonObject &document);
    // Several lines of output (a document spread over lines).
    void printText(const QString &text);
    // A line on standard error that is not a failure (compile warnings).
    void note(const QString &line);

    // Reports a failure and returns its exit code.
    int fail(exitcode::Code code, const QString &message);
    // Reports a failed library call on the controller at `where` and returns
    // the exit code it means.
    int libraryFailure(const QString &where, const char *operation, int result);

    // "TQD2810_Start_Auto_Run failed: TQD_ERR_NO_SUCH_PROGRAM (-14): no
    // program of that name is stored"
    static QString libraryFailureText(const char *operation, int result);

private:
    void write(std::FILE *stream, const QByteArray &bytes);

    std::FILE *out;
    std::FILE *err;
    QMutex lock;
};

#endif
