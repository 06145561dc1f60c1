// Closing a controller that is still at work: whether it reports a moving
// axis or a running program, the question put to the operator, and stopping
// it. Used when the main window closes, when a controller's tab closes and
// by CloseConnect; Stop All uses the same stop.
//
// Closing the main window or a controller's tab also closes the programs
// open in its views: changed ones are asked about first, before the
// controllers, so that a cancel leaves everything as it was.
#ifndef CLOSEQUESTION_H
#define CLOSEQUESTION_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TQD2810;
class TQD2810View;

namespace closequestion {

enum Answer { StopAndClose, CloseLeaveRunning, Cancel };

// A view's status younger than this counts as the controller's state;
// otherwise the controller is polled at question time.
constexpr int RecentStatusMs = 1000;

// Whether controller `id` reports a moving axis or a running program, by
// its latest successful status: the view's recent one, else a poll now,
// else the view's older one. Unknown counts as idle.
bool reportsMotion(TQD2810 *controller, int id, const TQD2810View *view);

// Asks whether to stop the named controllers before closing. A test may
// replace the question by an answer of its own.
Answer ask(QWidget *parent, const QStringList &devices);
extern std::function<Answer(const QStringList &devices)> answerHook;

// The outcome of stopping one controller: the first call that failed.
struct StopOutcome {
    bool ok = true;
    QString call;
    int code = 0;
};
// Ends the running program, then stops axes 0, 1 and 2 (mode 1), which ends
// an interpolated move as well. Every call is made even when one fails.
StopOutcome stopController(TQD2810 *controller, int id);
// The print dock's line for one stopped controller ("TQD2810-0 ...").
QString stopLine(const QString &device, const StopOutcome &outcome);

// Programs changed since they were last saved, in the views that close:
// one question listing them all. Save All saves each to its own file (a
// folder is asked for only for a program never saved); true, the views may
// close, when nothing changed, on Discard, or when every save succeeded. A
// test may replace the question by an answer of its own.
enum class ProgramsAnswer { SaveAll, Discard, Cancel };
bool settleChangedPrograms(QWidget *parent, const QList<TQD2810View *> &views);
ProgramsAnswer askAboutPrograms(QWidget *parent, const QStringList &programs);
extern std::function<ProgramsAnswer(const QStringList &programs)> programsAnswerHook;

} // namespace closequestion

#endif
