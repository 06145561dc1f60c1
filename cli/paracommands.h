// params get and params set: a controller's parameter set to and from a
// JSON document (ParaJson). A document with a wrong field sends nothing.
#ifndef PARACOMMANDS_H
#define PARACOMMANDS_H

#include <QCommandLineOption>
#include <QList>

class Invocation;

class ParaCommands {
public:
    static int get(Invocation &invocation);
    static QList<QCommandLineOption> getOptions();
    static int set(Invocation &invocation);
};

#endif
