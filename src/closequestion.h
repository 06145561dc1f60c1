// Closing a controller that is still at work: whether it reports a moving
// axis or a running program, and the question put to the operator. Used
// when the main window closes, when a controller's tab closes and by
// CloseConnect; the stops of "Stop and close" go out as a StopRound.
#ifndef CLOSEQUESTION_H
#define CLOSEQUESTION_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace closequestion {

enum Answer { StopAndClose, CloseLeaveRunning, Cancel };

// Whether controller `id` reports a moving axis or a running program, by
// the latest record the polling pass obtained for it, however old (the
// link may have been lost since). No record at all counts as idle.
bool reportsMotion(int id);

// Asks whether to stop the named controllers before closing. A test may
// replace the question by an answer of its own.
Answer ask(QWidget *parent, const QStringList &devices);
extern std::function<Answer(const QStringList &devices)> answerHook;

} // namespace closequestion

#endif
