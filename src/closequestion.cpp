#include "closequestion.h"

#include "tqd2810.h"
#include "viewvalues.h"

#include <QMessageBox>
#include <QPushButton>

namespace closequestion {

std::function<Answer(const QStringList &devices)> answerHook;

bool reportsMotion(int id)
{
    const auto latest = TQD2810::latestStatus(id);
    return latest && viewvalues::reportsMotion(*latest);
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

} // namespace closequestion
