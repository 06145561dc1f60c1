/*
 * Carries out the commands that talk to one controller. Each handler checks its options, opens a
 * ControllerLink through the Invocation, makes its library calls and returns an exit code,
 * stopping at the first step that fails. The link is a local variable, so every return path also
 * closes the controller. Checks that need no controller, such as those on names and local files,
 * run before it is opened. Watching the status shares one flag with the signal handler, which ends
 * the loop between two reads.
 */
#include "controllerhandlers.h"

#include "controllerlink.h"
#include "invocation.h"
#include "jsonshapes.h"
#include "programhandlers.h"
#include "programinput.h"
#include "textshapes.h"
#include "tooloutput.h"
#include "viewvalues.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

QCommandLineOption jsonOption()
{
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("Print JSON (docs/cli.md)."));
}

// Names go to the controller as UTF-8, the encoding its status reports them in.
QByteArray nameBytes(const QString &name)
{
    return name.toUtf8();
}

// Written by the signal handler and read by the waiting loop, hence atomic. It outlives a command,
// so status() clears it before installing the handlers.
std::atomic_bool interrupted{false};

// Sets the flag and nothing more, since very little else is permitted inside a signal handler.
void interrupt(int)
{
    interrupted = true;
}

// One status read, printed; false when it failed (reported).
bool pollStatus(Invocation &invocation, const ControllerLink &link, const std::optional<version_info> &version)
{
    machine_status status{};
    const int result = link.readStatus(status);
    // Taken right after the read, so that the time in the JSON belongs to the values, or to the
    // failure, beside it.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString controller = link.address().text();
    if (result != TQD_OK) {
        // With JSON, a failed read yields a document in addition to the report from outcome(), so
        // a program reading a watch gets one document for each read.
        if (invocation.json())
            invocation.output.printJson(
                jsonshapes::statusFailure(controller, now, "TQD2810_Get_Machine_Status", result));
        link.outcome(invocation.output, "TQD2810_Get_Machine_Status", result);
        return false;
    }
    if (invocation.json())
        invocation.output.printJson(jsonshapes::status(controller, now, status, version));
    else
        invocation.output.printText(textshapes::status(controller, status, version).join(QLatin1Char('\n')));
    return true;
}

// Sleeps `interval`, or less when interrupted; false when interrupted.
bool waitBetweenReads(std::chrono::milliseconds interval)
{
    // A steady clock keeps the interval right when the system time is changed. Sleeping in slices
    // of 10 ms lets a signal end even an hour's interval almost at once.
    const auto wake = std::chrono::steady_clock::now() + interval;
    while (!interrupted && std::chrono::steady_clock::now() < wake)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !interrupted;
}

// Writes a program to store under `name` into `directory`, a directory of
// the tool's own: the library stores a program under its file's name.
bool stageProgram(const QTemporaryDir &directory, const QString &name, const QByteArray &bytes, QByteArray *path,
                  QString *error)
{
    if (!directory.isValid()) {
        *error = directory.errorString();
        return false;
    }
    QFile file(directory.filePath(name));
    // The steps run in order and stop at the first that fails. The size comparison catches a short
    // write, and flush() empties Qt's own buffer here, where an error can still be reported,
    // instead of when the file closes on return.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    *path = QFile::encodeName(file.fileName());
    return true;
}

// The name becomes a file name inside the staging directory, so separators and the two dot
// entries, which would lead out of it or to the directory itself, are refused.
bool isProgramName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QList<QCommandLineOption> ControllerHandlers::statusOptions()
{
    return {QCommandLineOption(QStringLiteral("watch"),
                               QStringLiteral("Read the status again and again until interrupted.")),
            QCommandLineOption(QStringLiteral("interval"),
                               QStringLiteral("Milliseconds between two reads with --watch (default 500)."),
                               QStringLiteral("MS")),
            QCommandLineOption(QStringLiteral("count"), QStringLiteral("Stop watching after N reads."),
                               QStringLiteral("N")),
            jsonOption()};
}

int ControllerHandlers::status(Invocation &invocation)
{
    const bool watch = invocation.isSet(QStringLiteral("watch"));
    const auto interval = invocation.number(QStringLiteral("interval"), 500, 50, 3600000);
    // 0 means no limit and can come only from the fallback, because number() holds a given value
    // to at least 1 but does not check the fallback. Without --watch the fallback is a single
    // read.
    const auto count = invocation.number(QStringLiteral("count"), watch ? 0 : 1, 1, 1e9);
    if (!interval || !count)
        return exitcode::Usage;
    std::optional<ControllerLink> link;
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    // The version is read once, ahead of the loop, and is optional: if the call fails, the status
    // is printed without it.
    version_info info{};
    std::optional<version_info> version;
    if (TQD2810_Get_Version_Info(link->id(), &info) == TQD_OK)
        version = info;

    // An interrupted watch ends between two reads and closes the controller.
    interrupted = false;
    // Under the default action a signal would end the process at once, without running the
    // destructor of the link.
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    const std::chrono::milliseconds between{qint64(*interval)};
    bool lastOk = pollStatus(invocation, *link, version);
    // One read has already been made, so polls starts at 1: with --count 3 the body runs for 1 and
    // 2, three reads in all. The count is tested before the wait, so no interval passes after the
    // last read.
    for (qint64 polls = 1; (*count == 0 || polls < qint64(*count)) && waitBetweenReads(between); ++polls) {
        if (!invocation.json())
            invocation.output.print(QString());
        lastOk = pollStatus(invocation, *link, version);
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // Only the last read decides the exit code: a watch that recovered from a failed read still
    // ends as Done.
    return lastOk ? exitcode::Done : exitcode::Refused;
}

QList<QCommandLineOption> ControllerHandlers::listOptions()
{
    return {jsonOption()};
}

int ControllerHandlers::list(Invocation &invocation)
{
    std::optional<ControllerLink> link;
    machine_status status{};
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    // The program names are part of the machine status, so listing them takes an ordinary status
    // read.
    if (const int code = link->read(invocation.output, status); code != exitcode::Done)
        return code;
    const QStringList names = viewvalues::programNameTexts(status);
    if (invocation.json())
        invocation.output.printJson(jsonshapes::programs(link->address().text(), names));
    else
        for (const QString &name : names)
            invocation.output.print(name);
    return exitcode::Done;
}

QList<QCommandLineOption> ControllerHandlers::downloadOptions()
{
    return {QCommandLineOption(QStringLiteral("name"), QStringLiteral("Store the program under NAME."),
                               QStringLiteral("NAME"))};
}

int ControllerHandlers::download(Invocation &invocation)
{
    // Parsed here only to report a mistyped address before any file is read; openController()
    // parses it again.
    if (!invocation.address(invocation.argument(0)))
        return exitcode::Usage;
    const QFileInfo source(invocation.argument(1));
    // Without --name, a source file gives up its last suffix for .elo, so a source "a.b.c" is
    // stored as "a.b.elo". Any other kind keeps its file name.
    const QString name = invocation.isSet(QStringLiteral("name")) ? invocation.value(QStringLiteral("name"))
                         : ProgramInput::kindOf(source.fileName()) == ProgramInput::Kind::Source
                             ? source.completeBaseName() + QStringLiteral(".elo")
                             : source.fileName();
    if (!isProgramName(name))
        return invocation.usage(QStringLiteral("\"%1\" is not a program name (no path separators)").arg(name));

    ProgramInput program;
    if (const int code = ProgramHandlers::readProgram(invocation, 1, ProgramInput::Kind::Unknown, program, true);
        code != exitcode::Done)
        return code;
    // Must stay in scope until the library call below has read the file; its destructor removes
    // the directory on every return path.
    const QTemporaryDir staging;
    QByteArray staged;
    QString error;
    if (!stageProgram(staging, name, program.compiled, &staged, &error))
        return invocation.output.fail(exitcode::File, QStringLiteral("cannot stage the program: %1").arg(error));

    // Opened only after the program has been read and staged, so a local error never reaches the
    // controller.
    std::optional<ControllerLink> link;
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    const int result = TQD2810_Download_File(link->id(), staged.constData(), TQD_FILE_PROGRAM);
    if (const int code = link->outcome(invocation.output, "TQD2810_Download_File", result); code != exitcode::Done)
        return code;
    invocation.output.print(QStringLiteral("%1: stored %2 (%3 rows)")
                                .arg(link->address().text(), name,
                                     QString::number(program.compiled.size() / TQD_PROGRAM_RECORD_BYTES)));
    return exitcode::Done;
}

int ControllerHandlers::start(Invocation &invocation)
{
    return runNamed(invocation, "TQD2810_Start_Auto_Run", &TQD2810_Start_Auto_Run, QStringLiteral("started"));
}

int ControllerHandlers::remove(Invocation &invocation)
{
    return runNamed(invocation, "TQD2810_Delete_Script_File", &TQD2810_Delete_Script_File, QStringLiteral("deleted"));
}

// start() and remove() differ only in the library function, the name it has in error reports and
// the word for success, so all three are passed in.
int ControllerHandlers::runNamed(Invocation &invocation, const char *operation, int (*call)(int, const char *),
                                 const QString &done)
{
    std::optional<ControllerLink> link;
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    const QString name = invocation.argument(1);
    // nameBytes() returns a temporary that lives until the whole expression has been evaluated, so
    // the pointer stays valid throughout the call.
    if (const int code = link->outcome(invocation.output, operation, call(link->id(), nameBytes(name).constData()));
        code != exitcode::Done)
        return code;
    invocation.output.print(QStringLiteral("%1: %2 %3").arg(link->address().text(), done, name));
    return exitcode::Done;
}

QList<QCommandLineOption> ControllerHandlers::firmwareOptions()
{
    return {QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Replace the controller's firmware."))};
}

int ControllerHandlers::firmware(Invocation &invocation)
{
    if (!invocation.address(invocation.argument(0)))
        return exitcode::Usage;
    // The confirmation comes before the image or the controller is opened, so leaving out --yes
    // has no effect beyond the message.
    if (!invocation.isSet(QStringLiteral("yes")))
        return invocation.usage(QStringLiteral("this replaces the controller's firmware; add --yes to go ahead"));
    const QString image = invocation.argument(1);
    // Opened only to find out whether the image can be read before the controller is contacted,
    // and closed again because the library is given the path, not this handle.
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly))
        return invocation.output.fail(exitcode::File, QStringLiteral("%1: %2").arg(image, file.errorString()));
    file.close();

    std::optional<ControllerLink> link;
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    const int result = TQD2810_Download_File(link->id(), QFile::encodeName(image).constData(), TQD_FILE_FIRMWARE);
    if (const int code = link->outcome(invocation.output, "TQD2810_Download_File", result); code != exitcode::Done)
        return code;
    // The update has succeeded by this point, so a failed version read only shortens the message;
    // the exit code stays Done.
    version_info version{};
    const QString done = TQD2810_Get_Version_Info(link->id(), &version) == TQD_OK
                             ? QStringLiteral("firmware updated, version %1").arg(version.firmware_version)
                             : QStringLiteral("firmware updated");
    invocation.output.print(QStringLiteral("%1: %2").arg(link->address().text(), done));
    return exitcode::Done;
}
