// Closing a controller that is still at work: whether it reports a moving
// axis or a running program, and the question put to the operator. Used
// when the main window closes, when a controller's tab closes and by
// CloseConnect; the stops of "Stop and close" go out as a StopRound.
//
// Closing the main window or a controller's tab also closes the programs
// open in its views: changed ones are asked about first, before the
// controllers, so that a cancel leaves everything as it was.
#ifndef CLOSEQUESTION_H
#define CLOSEQUESTION_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TQD2810View;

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
