// params get and params set: a controller's parameter set to and from a
// JSON document (ParaJson). A document with a wrong field sends nothing.
#ifndef PARAHANDLERS_H
#define PARAHANDLERS_H

#include <QCommandLineOption>
#include <QList>

class Invocation;

class ParaHandlers {
public:
    static int get(Invocation &invocation);
    static QList<QCommandLineOption> getOptions();
    static int set(Invocation &invocation);
};

#endif
