/*
 * Moves a controller's parameter set between the device and a JSON document. Reading runs from the
 * link into a device_para, through ParaJson::document, to standard output or a file. Writing runs
 * from a file through ParaJson::read to a single library call. Both commands return at the first
 * step that fails, so each later step can rely on the results of the ones before it.
 */
#include "parahandlers.h"

#include "controllerlink.h"
#include "invocation.h"
#include "parajson.h"
#include "tooloutput.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

QList<QCommandLineOption> ParaHandlers::getOptions()
{
    return {QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                               QStringLiteral("Write the set to FILE.json instead of printing it."),
                               QStringLiteral("FILE.json"))};
}

int ParaHandlers::get(Invocation &invocation)
{
    // Filled by openController. It is dereferenced only after that call has returned Done.
    std::optional<ControllerLink> link;
    device_para para{};
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    if (const int code = link->read(invocation.output, para); code != exitcode::Done)
        return code;
    const QByteArray json = QJsonDocument(ParaJson::document(para)).toJson(QJsonDocument::Indented);
    if (!invocation.isSet(QStringLiteral("output"))) {
        invocation.output.printText(QString::fromUtf8(json));
        return exitcode::Done;
    }
    const QString path = invocation.value(QStringLiteral("output"));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an earlier backup under this name as it was. The tests run left to right: a short
    // write skips the commit, and the temporary file is then discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        return invocation.output.fail(exitcode::File, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return exitcode::Done;
}

int ParaHandlers::set(Invocation &invocation)
{
    const auto address = invocation.address(invocation.argument(0));
    if (!address)
        return exitcode::Usage;
    // The whole document is checked before the controller is even opened.
    const QString path = invocation.argument(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return invocation.output.fail(exitcode::File, QStringLiteral("%1: %2").arg(path, file.errorString()));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return invocation.output.fail(exitcode::File,
                                      QStringLiteral("%1: not JSON: %2 at byte %3")
                                          .arg(path, error.errorString(), QString::number(error.offset)));
    if (!document.isObject())
        return invocation.output.fail(exitcode::File,
                                      QStringLiteral("%1: not a parameter set (a JSON object)").arg(path));
    // The reading gathers its problems instead of stopping at the first, so one message can name
    // several wrong fields, joined by semicolons.
    const ParaJson::Reading reading = ParaJson::read(document.object());
    if (!reading.ok())
        return invocation.output.fail(exitcode::File,
                                      QStringLiteral("%1: nothing sent to %2: %3")
                                          .arg(path, address->text(), reading.problems.join(QStringLiteral("; "))));

    std::optional<ControllerLink> link;
    if (const int code = invocation.openController(link); code != exitcode::Done)
        return code;
    // The parameter set is sent while the arguments are evaluated. outcome() receives the result
    // with the call's name and gives the exit code.
    if (const int code = link->outcome(invocation.output, "TQD2810_Set_Device_Para",
                                       TQD2810_Set_Device_Para(link->id(), &reading.para));
        code != exitcode::Done)
        return code;
    invocation.output.print(QStringLiteral("%1: parameter set written").arg(address->text()));
    return exitcode::Done;
}
