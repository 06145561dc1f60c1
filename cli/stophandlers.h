// stop and stop-all: every program and axis of the controllers named, all
// at once, one thread per controller, each reported as it finishes.
#ifndef STOPHANDLERS_H
#define STOPHANDLERS_H

#include <QCommandLineOption>
#include <QList>

class Invocation;

class StopHandlers {
public:
    // Both commands take the same options and do the same; stop names one
    // controller, stop-all any number.
    static int stop(Invocation &invocation);
    static QList<QCommandLineOption> options();
};

#endif
