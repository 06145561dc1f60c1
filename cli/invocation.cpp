/*
 * Parses one command's words and gives its handler checked access to them. parse() must succeed
 * before the accessors are used; when it returns false, the exit code is already set. The helpers
 * report wrong usage themselves, so a handler only has to return.
 */
#include "invocation.h"

#include "commandtable.h"
#include "tooloutput.h"

#include <QLocale>

#include <cmath>

Invocation::Invocation(const CommandSpec &command, ToolOutput &output) : command(command), output(output) {}

bool Invocation::parse(const QStringList &words)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(command.options());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    // QCommandLineParser takes the first entry for the program's name and skips it, so one is put
    // in front.
    if (!parser.parse(QStringList{QStringLiteral("tqd2810")} + words)) {
        code = usage(parser.errorText());
        return false;
    }
    // Tested before the arguments are counted, so help works without the required ones.
    if (parser.isSet(help)) {
        output.printText(CommandTable::helpText(command));
        code = exitcode::Done;
        return false;
    }
    positional = parser.positionalArguments();
    const int count = positional.size();
    // A negative maxArguments means no upper limit.
    if (count < command.minArguments || (command.maxArguments >= 0 && count > command.maxArguments)) {
        code = usage(count < command.minArguments ? QStringLiteral("missing arguments")
                                                  : QStringLiteral("too many arguments"));
        return false;
    }
    return true;
}

bool Invocation::json() const
{
    // optionNames() lists just the options given. isSet() would log a warning for a command that
    // does not declare --json.
    return parser.optionNames().contains(QStringLiteral("json"));
}

int Invocation::usage(const QString &message) const
{
    return output.fail(exitcode::Usage, QStringLiteral("%1: %2 (usage: tqd2810 %1 %3)")
                                            .arg(command.name, message, command.synopsis));
}

std::optional<ControllerAddress> Invocation::address(const QString &text)
{
    QString error;
    const auto parsed = ControllerAddress::parse(text, &error);
    if (!parsed)
        usage(error);
    return parsed;
}

int Invocation::openController(std::optional<ControllerLink> &link)
{
    const auto parsed = address(argument(0));
    if (!parsed)
        return exitcode::Usage;
    // The link is filled even when opening fails, so callers must go by the returned code, not by
    // whether `link` holds a value.
    link.emplace(0, *parsed);
    return link->open(output);
}

std::optional<double> Invocation::number(const QString &option, double fallback, double min, double max)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const QString text = parser.value(option);
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // NaN compares false with both limits and would pass the range test, hence the separate check
    // for finite values.
    if (!ok || !std::isfinite(value) || value < min || value > max) {
        usage(QStringLiteral("--%1 takes a number from %2 to %3, not \"%4\"")
                  .arg(option, QString::number(min), QString::number(max), text));
        return std::nullopt;
    }
    return value;
}
