#include "closequestion.h"

#include "tqd2810.h"
#include "tqd2810view.h"
#include "viewvalues.h"

#include <QMessageBox>
#include <QPushButton>

#include <limits>

namespace closequestion {

std::function<Answer(const QStringList &devices)> answerHook;

bool reportsMotion(TQD2810 *controller, int id, const TQD2810View *view)
{
    if (view) {
        if (const auto recent = view->recentStatus(RecentStatusMs))
            return viewvalues::reportsMotion(*recent);
    }
    if (controller) {
        machine_status now{};
        if (controller->Get_Machine_Status(id, &now) > 0)
            return viewvalues::reportsMotion(now);
    }
    if (view) {
        if (const auto older = view->recentStatus(std::numeric_limits<qint64>::max()))
            return viewvalues::reportsMotion(*older);
    }
    return false;
}

Answer ask(QWidget *parent, const QStringList &devices)
{
    if (answerHook)
        return answerHook(devices);
    QMessageBox box(QMessageBox::Warning, QObject::tr("Close"),
                    QObject::tr("%1 reports a moving axis or a running program.").arg(devices.join(QStringLiteral(", "))),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("closeQuestion"));
    QPushButton *stop = box.addButton(QObject::tr("Stop and close"), QMessageBox::AcceptRole);
    QPushButton *leave = box.addButton(QObject::tr("Close and leave running"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == stop)
        return StopAndClose;
    if (box.clickedButton() == leave)
        return CloseLeaveRunning;
    return Cancel;
}

StopOutcome stopController(TQD2810 *controller, int id)
{
    StopOutcome outcome;
    auto note = [&outcome](const char *call, int result) {
        if (result != 0 && outcome.ok) {
            outcome.ok = false;
            outcome.call = QLatin1String(call);
            outcome.code = result;
        }
    };
    // The program first, so that it starts no further move.
    note("Stop_Auto_Run", controller->Stop_Auto_Run(id));
    for (int axis = viewvalues::AxisX; axis <= viewvalues::AxisZ; ++axis)
        note("Stop_Single_Axis", controller->Stop_Single_Axis(id, axis, viewvalues::StopMode));
    return outcome;
}

QString stopLine(const QString &device, const StopOutcome &outcome)
{
    if (outcome.ok)
        return QObject::tr("%1: axes, interpolated move and program stopped").arg(device);
    return QObject::tr("%1: stop failed, %2 returned %3").arg(device, outcome.call, QString::number(outcome.code));
}

} // namespace closequestion
