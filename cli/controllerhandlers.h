// The commands on one controller: read its status (once or watching), list
// its stored programs, download a program, start or delete a stored one,
// and load new firmware.
#ifndef CONTROLLERHANDLERS_H
#define CONTROLLERHANDLERS_H

#include <QCommandLineOption>
#include <QList>
#include <QString>

class Invocation;

class ControllerHandlers {
public:
    static int status(Invocation &invocation);
    static QList<QCommandLineOption> statusOptions();
    static int list(Invocation &invocation);
    static QList<QCommandLineOption> listOptions();
    static int download(Invocation &invocation);
    static QList<QCommandLineOption> downloadOptions();
    static int start(Invocation &invocation);
    static int remove(Invocation &invocation);
    static int firmware(Invocation &invocation);
    static QList<QCommandLineOption> firmwareOptions();

private:
    // A call that takes a stored program's name (start, delete).
    static int runNamed(Invocation &invocation, const char *operation, int (*call)(int, const char *),
                        const QString &done);
};

#endif
