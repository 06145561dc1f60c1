/*
 * Holds the tool's commands as one constant table, from which both the lookup of typed words and
 * the help texts are produced. The table is built on first use and then shared; the lookups hand
 * out pointers into it rather than copies, so it must not change afterwards. An entry ties a
 * command's texts and argument bounds to two function pointers, one that makes its options and one
 * that runs it. Matching and printing walk the entries in table order, and neither runs a handler.
 */
#include "commandtable.h"

#include "controllerhandlers.h"
#include "parahandlers.h"
#include "programhandlers.h"
#include "stophandlers.h"

namespace {

// Entries are filled by position in the order of CommandSpec's fields: name, synopsis, summary,
// description, least and most arguments, options, handler. The four texts share one type, as do
// the two bounds, so a swapped pair still compiles and shows up only in the help or in argument
// checking.
QVector<CommandSpec> makeCommands()
{
    // The bounds count neither the words of the name nor the options: "params get" has 1, 1 for
    // its address alone. "stop" and "stop-all" share options and handler and differ in the upper
    // bound, 1 against -1; since -1 means no limit, it can't be compared with a count as it
    // stands. A null options pointer stands for a command with no options of its own. Descriptions
    // carry their own line breaks because helpText prints them without wrapping.
    return {
        {QStringLiteral("check"), QStringLiteral("FILE.tqd [--strict] [--json]"),
         QStringLiteral("print a program file's compile warnings"),
         QStringLiteral("Reads a program file and prints what the compiler would pass to the controller without\n"
                        "complaint but an operator most likely did not mean, one line each:\n"
                        "FILE:ROW:COLUMN: warning: TEXT, rows counted from 0 and columns 0 (Func) to 4 (Para4) as\n"
                        "the workbench shows them; a file whose shape was damaged gets FILE: warning: TEXT lines.\n"
                        "Exit code 0, or 1 with --strict when there is any warning."),
         1, 1, &ProgramHandlers::checkOptions, &ProgramHandlers::check},
        {QStringLiteral("compile"), QStringLiteral("FILE.tqd [-o FILE.elo]"),
         QStringLiteral("compile a program file into the controller's script"),
         QStringLiteral("Compiles a program file as the workbench does and writes the script whole: an earlier\n"
                        "script stays as it was when writing fails. Compile warnings go to standard error."),
         1, 1, &ProgramHandlers::compileOptions, &ProgramHandlers::compile},
        {QStringLiteral("dryrun"),
         QStringLiteral("FILE.tqd|FILE.elo [--from ADDR[:PORT]] [--limit SECONDS] [--svg PATH] [--json]"),
         QStringLiteral("run a program on the controller model"),
         QStringLiteral("Runs the program on the controller model, from zero positions and the factory parameter\n"
                        "set or, with --from, from a controller's positions, inputs and parameter set (only read\n"
                        "from it: nothing is sent that changes it), and prints how the program ends (with its row),\n"
                        "its run time, the final positions and the outputs it switches. Exit code 1 when the\n"
                        "program does not end by itself (an error, refused, still running at the time limit)."),
         1, 1, &ProgramHandlers::dryRunOptions, &ProgramHandlers::dryRun},
        {QStringLiteral("status"), QStringLiteral("ADDR[:PORT] [--watch] [--json]"),
         QStringLiteral("read a controller's status"),
         QStringLiteral("Reads a controller's status and version once, or with --watch again and again until\n"
                        "interrupted (or --count polls), one document per poll. Only reads."),
         1, 1, &ControllerHandlers::statusOptions, &ControllerHandlers::status},
        {QStringLiteral("list"), QStringLiteral("ADDR[:PORT] [--json]"),
         QStringLiteral("list the programs stored in a controller"),
         QStringLiteral("Prints the names of the programs stored in the controller, one a line. Only reads."),
         1, 1, &ControllerHandlers::listOptions, &ControllerHandlers::list},
        {QStringLiteral("download"), QStringLiteral("ADDR[:PORT] FILE.tqd|FILE.elo [--name NAME]"),
         QStringLiteral("store a program in a controller"),
         QStringLiteral("Stores a program in the controller, under NAME or the file's name (a program file is\n"
                        "compiled first and stored as NAME.elo, as the workbench names its scripts). A stored\n"
                        "program of the same name is replaced."),
         2, 2, &ControllerHandlers::downloadOptions, &ControllerHandlers::download},
        {QStringLiteral("start"), QStringLiteral("ADDR[:PORT] NAME"),
         QStringLiteral("start a stored program"),
         QStringLiteral("Starts the stored program NAME."),
         2, 2, nullptr, &ControllerHandlers::start},
        {QStringLiteral("stop"), QStringLiteral("ADDR[:PORT] [--timeout SECONDS] [--json]"),
         QStringLiteral("stop a controller's program and axes"),
         QStringLiteral("Ends the running program and stops X, Y and Z (which ends an interpolated move as well).\n"
                        "A call that fails is tried again until --timeout (default 3 s); the stop is reported as\n"
                        "delivered only when the controller took every call."),
         1, 1, &StopHandlers::options, &StopHandlers::stop},
        {QStringLiteral("stop-all"), QStringLiteral("ADDR[:PORT]... [--timeout SECONDS] [--json]"),
         QStringLiteral("stop every program and axis of every controller named"),
         QStringLiteral("Stops every controller named as stop does, all at once (one thread each), and reports\n"
                        "each as it finishes. Exit code 1 when any stop was not delivered."),
         1, -1, &StopHandlers::options, &StopHandlers::stop},
        {QStringLiteral("delete"), QStringLiteral("ADDR[:PORT] NAME"),
         QStringLiteral("delete a stored program"),
         QStringLiteral("Deletes the stored program NAME."),
         2, 2, nullptr, &ControllerHandlers::remove},
        {QStringLiteral("params get"), QStringLiteral("ADDR[:PORT] [-o FILE.json]"),
         QStringLiteral("read a controller's parameter set as JSON"),
         QStringLiteral("Reads the controller's parameter set and prints it as a JSON document, or writes it\n"
                        "whole to FILE.json. Only reads."),
         1, 1, &ParaHandlers::getOptions, &ParaHandlers::get},
        {QStringLiteral("params set"), QStringLiteral("ADDR[:PORT] FILE.json"),
         QStringLiteral("write a parameter set from JSON into a controller"),
         QStringLiteral("Checks every field of FILE.json as the workbench's parameter page does and writes the set\n"
                        "into the controller. When a field is wrong nothing is sent and each wrong field is named."),
         2, 2, nullptr, &ParaHandlers::set},
        {QStringLiteral("firmware"), QStringLiteral("ADDR[:PORT] IMAGE --yes"),
         QStringLiteral("load a firmware image into a controller"),
         QStringLiteral("Loads the firmware image into the controller, which checks it before it takes it. Refused\n"
                        "without --yes."),
         2, 2, &ControllerHandlers::firmwareOptions, &ControllerHandlers::firmware},
    };
}

// Makes one indented help line from an option's names, value name and description.
QString optionLine(const QCommandLineOption &option)
{
    QStringList names;
    // One-letter names get a single dash and longer ones two, so the names h and help become "-h,
    // --help".
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString line = names.join(QStringLiteral(", "));
    // The value name is empty for an option that takes no value, and then no trailing space is
    // added.
    if (!option.valueName().isEmpty())
        line += QLatin1Char(' ') + option.valueName();
    // A width of -24 pads on the right: "-h, --help" has 10 characters and gets 14 spaces, which
    // puts the description at column 28 counted from 0. Longer names are not cut but push their
    // description to the right.
    return QStringLiteral("  %1  %2").arg(line, -24).arg(option.description());
}

} // namespace

// The table lives until the program exits, so pointers to its entries can be kept. Initialization
// of the local static is thread-safe.
const QVector<CommandSpec> &CommandTable::commands()
{
    static const QVector<CommandSpec> table = makeCommands();
    return table;
}

// Compares whole words, so "stop-all" never matches "stop". When nothing matches, *nameWords is
// left untouched. The first hit wins: a command whose name was the leading words of another would
// have to come after it in the table.
const CommandSpec *CommandTable::match(const QStringList &words, int *nameWords)
{
    for (const CommandSpec &command : commands()) {
        // A name has one word more than it has spaces: "params get" gives 2, so the first two
        // words are joined and compared, and "params" alone finds nothing.
        const int count = int(command.name.count(QLatin1Char(' '))) + 1;
        if (words.size() >= count && words.mid(0, count).join(QLatin1Char(' ')) == command.name) {
            // Tells the caller where the arguments begin: for "params get ADDR" it is 2, the index
            // of ADDR.
            if (nameWords)
                *nameWords = count;
            return &command;
        }
    }
    return nullptr;
}

// Serves a group word that match rejects: "params" yields "params get" and "params set". The space
// added before the prefix test keeps "stop" from also yielding "stop-all". An unknown or empty
// name gives an empty list.
QVector<const CommandSpec *> CommandTable::named(const QString &name)
{
    QVector<const CommandSpec *> found;
    for (const CommandSpec &command : commands())
        if (command.name == name || command.name.startsWith(name + QLatin1Char(' ')))
            found << &command;
    return found;
}

QString CommandTable::helpText(const CommandSpec &command)
{
    QStringList lines{QStringLiteral("Usage: tqd2810 %1 %2").arg(command.name, command.synopsis), QString(),
                      command.description, QString(), QStringLiteral("Options:")};
    // Commands without an options function add no lines here, leaving the help option as their
    // only one.
    for (const QCommandLineOption &option : command.options())
        lines << optionLine(option);
    // Added here for every command, so an options function that returned it too would have it
    // listed twice.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    lines << optionLine(help);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString CommandTable::overview()
{
    QStringList lines{QStringLiteral("Usage: tqd2810 COMMAND [ARGUMENTS] [OPTIONS]"), QString(),
                      QStringLiteral("Programs and TQD2810 controllers from the command line."), QString(),
                      QStringLiteral("Commands:")};
    // Names are padded to 12 characters; a longer one would push its summary out of line.
    for (const CommandSpec &command : commands())
        lines << QStringLiteral("  %1  %2").arg(command.name, -12).arg(command.summary);
    // The port and exit codes are plain text here, tied to no constant, so a change to either has
    // to be repeated in these lines. Code 1 has further uses in the descriptions of check and
    // dryrun.
    lines << QString() << QStringLiteral("ADDR is a controller's IPv4 address, PORT its TCP port (8088 when left out).")
          << QStringLiteral("tqd2810 help COMMAND prints a command's help; tqd2810 --version the tool's version.")
          << QStringLiteral("Exit codes: 0 done, 1 the controller refused or could not be reached, 2 wrong usage,")
          << QStringLiteral("3 a file could not be read or written.");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
