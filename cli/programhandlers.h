// The commands on motion programs: check a program file's compile warnings,
// compile it, and try a program on the controller model (dryrun), from the
// model's own start or from a controller's state, which is only read.
#ifndef PROGRAMHANDLERS_H
#define PROGRAMHANDLERS_H

#include <QCommandLineOption>
#include <QList>

class Invocation;

class ProgramHandlers {
public:
    static int check(Invocation &invocation);
    static QList<QCommandLineOption> checkOptions();
    static int compile(Invocation &invocation);
    static QList<QCommandLineOption> compileOptions();
    static int dryRun(Invocation &invocation);
    static QList<QCommandLineOption> dryRunOptions();
};

#endif
