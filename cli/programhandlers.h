// The commands on motion programs: check a program file's compile warnings,
// compile it, and try a program on the controller model (dryrun), from the
// model's own start or from a controller's state, which is only read.
#ifndef PROGRAMHANDLERS_H
#define PROGRAMHANDLERS_H

#include "programinput.h"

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

    // Reads the program that argument `index` names, of the kind `wanted`
    // (Unknown: either); the exit code, Done when read (a wrong kind or an
    // unreadable file reported). With `warn` the notes on its shape and its
    // compile warnings go to standard error.
    static int readProgram(Invocation &invocation, int index, ProgramInput::Kind wanted, ProgramInput &program,
                           bool warn);
};

#endif
