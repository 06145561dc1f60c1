// One command as invoked: its arguments and options parsed with
// QCommandLineParser against the command's table entry, and the helpers a
// command handler needs to read them. Wrong usage is reported here, in one
// line naming the command.
#ifndef INVOCATION_H
#define INVOCATION_H

#include "controlleraddress.h"
#include "controllerlink.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

class ToolOutput;
struct CommandSpec;

class Invocation {
public:
    Invocation(const CommandSpec &command, ToolOutput &output);

    // Parses the words after the command's name. False when they do not fit
    // the command (reported, exit code in `exitCode`) or when help was asked
    // for (printed, exit code 0).
    bool parse(const QStringList &words);
    int exitCode() const { return code; }

    const CommandSpec &command;
    ToolOutput &output;

    const QStringList &arguments() const { return positional; }
    QString argument(int index) const { return positional.value(index); }
    bool isSet(const QString &option) const { return parser.isSet(option); }
    QString value(const QString &option) const { return parser.value(option); }
    bool json() const;

    // Reports wrong usage of this command and returns exitcode::Usage.
    int usage(const QString &message) const;
    // The controller address of a positional argument, or none (reported).
    std::optional<ControllerAddress> address(const QString &text);
    // Opens the controller the first argument names into `link`; the exit
    // code, Done when it is open (a wrong address or a failed open reported).
    int openController(std::optional<ControllerLink> &link);
    // The number an option holds, `fallback` when it is not given; none
    // (reported) when it is not a number from `min` to `max` in "C" notation.
    std::optional<double> number(const QString &option, double fallback, double min, double max);

private:
    QCommandLineParser parser;
    QStringList positional;
    int code = 0;
};

#endif
