/*
 * Two questions can hold up a close, one about controllers at work and one about changed programs.
 * Each consults its hook first and shows a modal box only when the hook is empty. The first merely
 * returns the choice and leaves the stopping to its caller, whereas settleChangedPrograms also
 * carries the answer out: it gathers the programs, asks once, saves and tells whether the views
 * may close.
 */
#include "closequestion.h"

#include "mytablewidget.h"
#include "tqd2810.h"
#include "tqd2810view.h"
#include "viewvalues.h"

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>

namespace closequestion {

std::function<Answer(const QStringList &devices)> answerHook;
std::function<ProgramsAnswer(const QStringList &programs)> programsAnswerHook;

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
    // For buttons added by text, exec() returns an opaque value, so the clicked button is compared
    // by pointer. Escape counts as a click on Cancel.
    if (box.clickedButton() == stop)
        return StopAndClose;
    if (box.clickedButton() == leave)
        return CloseLeaveRunning;
    return Cancel;
}

ProgramsAnswer askAboutPrograms(QWidget *parent, const QStringList &programs)
{
    if (programsAnswerHook)
        return programsAnswerHook(programs);
    QMessageBox box(QMessageBox::Warning, QObject::tr("Close"),
                    QObject::tr("These programs were changed and not saved:\n%1").arg(programs.join(QLatin1Char('\n'))),
                    QMessageBox::SaveAll | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("programsCloseQuestion"));
    box.setDefaultButton(QMessageBox::SaveAll);
    switch (box.exec()) {
    case QMessageBox::SaveAll:
        return ProgramsAnswer::SaveAll;
    case QMessageBox::Discard:
        return ProgramsAnswer::Discard;
    // Escape and the box's own close button end here as well, so dismissing the question keeps the
    // views open.
    default:
        return ProgramsAnswer::Cancel;
    }
}

bool settleChangedPrograms(QWidget *parent, const QList<TQD2810View *> &views)
{
    // Each program is kept with its view, because saving goes through the view; names runs in the
    // same order for the question.
    QList<QPair<TQD2810View *, MyTableWidget *>> changed;
    QStringList names;
    for (TQD2810View *view : views) {
        for (MyTableWidget *program : view->changedPrograms()) {
            changed.append({view, program});
            names << TQD2810View::programPlace(program);
        }
    }
    if (changed.isEmpty())
        return true;
    switch (askAboutPrograms(parent, names)) {
    case ProgramsAnswer::Discard:
        return true;
    case ProgramsAnswer::Cancel:
        return false;
    case ProgramsAnswer::SaveAll:
        break;
    }
    // Every program is tried, so that one failure leaves no other unsaved.
    bool allSaved = true;
    // The save stands left of &&, so it runs even after a failure; with the operands swapped, the
    // first false would skip the rest. Results of true, false, true try all three programs and
    // return false.
    for (const auto &entry : qAsConst(changed))
        allSaved = entry.first->saveToOwnFile(entry.second) && allSaved;
    return allSaved;
}

} // namespace closequestion
