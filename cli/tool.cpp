/*
 * Turns a command line into one command's run and an exit code. Help and version requests are
 * answered first; otherwise the command table matches the leading words, an Invocation parses the
 * rest, and the command's handler runs only if that succeeds.
 */
#include "tool.h"

#include "commandtable.h"
#include "invocation.h"
#include "tooloutput.h"

namespace {

bool isHelpOption(const QString &word)
{
    return word == QLatin1String("-h") || word == QLatin1String("--help");
}

int help(const QStringList &names, ToolOutput &output)
{
    if (names.isEmpty()) {
        output.printText(CommandTable::overview());
        return exitcode::Done;
    }
    // A command's name may have several words, so they are joined with blanks and looked up as one
    // name.
    const QString name = names.join(QLatin1Char(' '));
    const QVector<const CommandSpec *> commands = CommandTable::named(name);
    if (commands.isEmpty())
        return output.fail(exitcode::Usage,
                           QStringLiteral("help: no command \"%1\" (tqd2810 help lists them)").arg(name));
    // One name can bring up several commands; the newline put before each text but the first
    // leaves an empty line between them.
    for (int i = 0; i < commands.size(); ++i)
        output.printText((i > 0 ? QStringLiteral("\n") : QString()) + CommandTable::helpText(*commands[i]));
    return exitcode::Done;
}

} // namespace

QString Tool::version()
{
    return QStringLiteral(TQD_TOOL_VERSION);
}

int Tool::run(const QStringList &words, ToolOutput &output)
{
    // An empty command line is a usage error, so the overview goes to standard error here, while
    // help prints it as a result.
    if (words.isEmpty()) {
        output.note(CommandTable::overview());
        return exitcode::Usage;
    }
    const QString first = words.first();
    if (first == QLatin1String("help") || isHelpOption(first))
        return help(words.mid(1), output);
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        output.print(QStringLiteral("tqd2810 %1").arg(version()));
        return exitcode::Done;
    }
    int nameWords = 0;
    const CommandSpec *command = CommandTable::match(words, &nameWords);
    if (!command) {
        QStringList commands;
        // The first word alone may still lead to commands, which are then listed as the choices.
        for (const CommandSpec *candidate : CommandTable::named(first))
            commands << QStringLiteral("tqd2810 ") + candidate->name;
        if (!commands.isEmpty())
            return output.fail(exitcode::Usage,
                               QStringLiteral("%1: one of %2").arg(first, commands.join(QStringLiteral(", "))));
        return output.fail(exitcode::Usage, QStringLiteral("no command \"%1\" (tqd2810 help lists them)").arg(first));
    }
    Invocation invocation(*command, output);
    // match has set nameWords to the length of the name: 2 of 5 words leaves 3 to parse.
    if (!invocation.parse(words.mid(nameWords)))
        return invocation.exitCode();
    return command->handler(invocation);
}
