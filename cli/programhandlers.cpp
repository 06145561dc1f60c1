/*
 * Runs the check, compile and dry-run commands on top of one shared step, readProgram, which picks
 * the file kind, loads the program and reports failures. Check and compile accept only source
 * files, whereas a dry run also takes a compiled script, because it runs the compiled bytes and
 * not the rows. Usage errors are found before files are read, and files are read before a
 * controller is contacted. A handler returns the first code other than Done. Refused means that
 * the work was carried out but its verdict is negative.
 */
#include "programhandlers.h"

#include "controllerlink.h"
#include "invocation.h"
#include "jsonshapes.h"
#include "programcompiler.h"
#include "programinput.h"
#include "textshapes.h"
#include "tooloutput.h"
#include "toolpathsvg.h"

#include <QFileInfo>

namespace {

QCommandLineOption jsonOption()
{
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("Print JSON (docs/cli.md)."));
}

// The start state and parameter set of a dry run, read from a controller.
// Only reads: open, the status, the parameter set, close.
int readStart(Invocation &invocation, const ControllerAddress &address, DryRunStart &start)
{
    // The link lives only in this function, so it is gone before the dry run begins.
    ControllerLink link(0, address);
    machine_status status{};
    device_para para{};
    if (const int code = link.open(invocation.output); code != exitcode::Done)
        return code;
    if (const int code = link.read(invocation.output, status); code != exitcode::Done)
        return code;
    if (const int code = link.read(invocation.output, para); code != exitcode::Done)
        return code;
    // Written only after both reads have succeeded. The parameter set comes second because
    // fromStatus replaces the whole start state, which would overwrite a para set earlier.
    start = DryRunStart::fromStatus(status);
    start.para = para;
    return exitcode::Done;
}

// Decides the exit code of a dry run: reaching the end of the program or its exit counts as
// success, and the other endings, such as an error or the time limit, do not.
bool endedByItself(DryRunResult::Ending ending)
{
    return ending == DryRunResult::Ending::EndOfProgram || ending == DryRunResult::Ending::Exit;
}

} // namespace

QList<QCommandLineOption> ProgramHandlers::checkOptions()
{
    return {QCommandLineOption(QStringLiteral("strict"), QStringLiteral("Exit with 1 when there is any warning.")),
            jsonOption()};
}

int ProgramHandlers::readProgram(Invocation &invocation, int index, ProgramInput::Kind wanted, ProgramInput &program,
                                 bool warn)
{
    const QString path = invocation.argument(index);
    const ProgramInput::Kind kind = ProgramInput::kindOf(path);
    // An unknown extension is always refused. A known one must match `wanted`, unless that is
    // Unknown: check refuses "part.elo", which a dry run accepts.
    if (kind == ProgramInput::Kind::Unknown || (wanted != ProgramInput::Kind::Unknown && kind != wanted))
        return invocation.usage(QStringLiteral("\"%1\" is not a %2")
                                    .arg(path, wanted == ProgramInput::Kind::Source
                                                   ? QStringLiteral("program file (.tqd)")
                                                   : QStringLiteral("program file (.tqd) or compiled program (.elo)")));
    QString error;
    if (!program.load(path, &error))
        return invocation.output.fail(exitcode::File, QStringLiteral("%1: %2").arg(path, error));
    // Notes come before warnings, the same order in which check prints them.
    if (warn)
        for (const QString &line : program.noteLines(path) + program.warningLines(path))
            invocation.output.note(line);
    return exitcode::Done;
}

int ProgramHandlers::check(Invocation &invocation)
{
    ProgramInput program;
    // Called without `warn`, because the lines are this command's own result and are printed
    // below. With it they would appear twice.
    if (const int code = readProgram(invocation, 0, ProgramInput::Kind::Source, program, false); code != exitcode::Done)
        return code;
    const QString path = invocation.argument(0);
    const QStringList lines = program.noteLines(path) + program.warningLines(path);
    if (invocation.json())
        invocation.output.printJson(jsonshapes::check(path, program.rows, program.notes));
    else
        for (const QString &line : lines)
            invocation.output.print(line);
    // Notes count as well as warnings: a file with one note and no warning gives Refused under
    // --strict. The rule is the same for JSON output, as `lines` is built in either case.
    return invocation.isSet(QStringLiteral("strict")) && !lines.isEmpty() ? exitcode::Refused : exitcode::Done;
}

QList<QCommandLineOption> ProgramHandlers::compileOptions()
{
    return {QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                               QStringLiteral("Write the script to FILE.elo (default: beside FILE.tqd)."),
                               QStringLiteral("FILE.elo"))};
}

int ProgramHandlers::compile(Invocation &invocation)
{
    ProgramInput program;
    if (const int code = readProgram(invocation, 0, ProgramInput::Kind::Source, program, true); code != exitcode::Done)
        return code;
    const QFileInfo source(invocation.argument(0));
    // completeBaseName() drops only the last extension, so the default name for "part.v2.tqd" is
    // built from "part.v2". An --output name is used as given, with no check of its extension.
    const QString script = invocation.isSet(QStringLiteral("output"))
                               ? invocation.value(QStringLiteral("output"))
                               : ProgramCompiler::scriptPath(source.path(), source.completeBaseName());
    QString error;
    if (!ProgramCompiler::compileToFile(program.rows, script, &error))
        return invocation.output.fail(exitcode::File, QStringLiteral("%1: %2").arg(script, error));
    // The byte count is that of the script which load() compiled from the same rows.
    invocation.output.print(QStringLiteral("%1: %2 rows, %3 bytes")
                                .arg(script, QString::number(program.rows.size()),
                                     QString::number(program.compiled.size())));
    return exitcode::Done;
}

QList<QCommandLineOption> ProgramHandlers::dryRunOptions()
{
    return {QCommandLineOption(QStringLiteral("from"),
                               QStringLiteral("Start from this controller's positions, inputs and parameter set."),
                               QStringLiteral("ADDR[:PORT]")),
            QCommandLineOption(QStringLiteral("limit"),
                               QStringLiteral("Stop the run after this much machine time (default 3600)."),
                               QStringLiteral("SECONDS")),
            QCommandLineOption(QStringLiteral("svg"),
                               QStringLiteral("Draw the tool path's three projections into PATH."),
                               QStringLiteral("PATH")),
            jsonOption()};
}

int ProgramHandlers::dryRun(Invocation &invocation)
{
    // Machine time in seconds, from 0.001 to 1e7. The lower bound rules out zero and negative
    // limits.
    const auto limit = invocation.number(QStringLiteral("limit"), DryRun::DefaultTimeLimit, 0.001, 1e7);
    if (!limit)
        return exitcode::Usage;
    jsonshapes::DryRunSource source;
    source.file = invocation.argument(0);
    source.timeLimit = *limit;
    // Parsed here but contacted only after the program has loaded, so a mistyped address or an
    // unreadable file ends the command without opening the controller.
    std::optional<ControllerAddress> from;
    if (invocation.isSet(QStringLiteral("from"))) {
        from = invocation.address(invocation.value(QStringLiteral("from")));
        if (!from)
            return exitcode::Usage;
        source.from = from->text();
    }
    ProgramInput program;
    if (const int code = readProgram(invocation, 0, ProgramInput::Kind::Unknown, program, true); code != exitcode::Done)
        return code;
    // Without --from, source.start keeps the defaults of DryRunStart, and source.from stays empty.
    if (from) {
        if (const int result = readStart(invocation, *from, source.start); result != exitcode::Done)
            return result;
    }

    const DryRunResult result = DryRun::run(program.compiled, source.start, source.timeLimit);
    // Drawn whatever the ending was, so a run that stopped with an error still shows its path. If
    // the drawing cannot be written, the command ends with File and the result is not printed.
    if (invocation.isSet(QStringLiteral("svg"))) {
        const QString svg = invocation.value(QStringLiteral("svg"));
        QString error;
        if (!ToolPathSvg::write(svg, result.path,
                                QStringLiteral("Tool path of %1").arg(QFileInfo(source.file).fileName()), &error))
            return invocation.output.fail(exitcode::File, QStringLiteral("%1: %2").arg(svg, error));
    }
    if (invocation.json())
        invocation.output.printJson(jsonshapes::dryRun(source, result, program.compiled));
    else
        for (const QString &line : textshapes::dryRun(result, program.compiled))
            invocation.output.print(line);
    // The result has been printed by now in either case. Only the exit code tells a script that
    // the program did not run to its own end.
    return endedByItself(result.ending) ? exitcode::Done : exitcode::Refused;
}
