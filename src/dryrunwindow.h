// The window of one dry run: progress and Cancel while it runs, then the
// tool path in the X-Y, X-Z and Y-Z planes, the run time, the final
// positions, the outputs switched and how the program ended. A line that
// names a row (an error, an Exit, a wait) selects that row when clicked.
#ifndef DRYRUNWINDOW_H
#define DRYRUNWINDOW_H

#include "dryrun.h"

#include <QWidget>

class DryRunJob;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class ToolPathPlot;

class DryRunWindow : public QWidget {
    Q_OBJECT
public:
    // startNote says where the run starts from (shown as it is). The window
    // is a top-level window of its own even with a parent; it deletes itself
    // when closed.
    DryRunWindow(const QString &programName, const QByteArray &program, const DryRunStart &start,
                 const QString &startNote, QWidget *parent = nullptr,
                 double timeLimit = DryRun::DefaultTimeLimit);
    ~DryRunWindow() override;

    bool isRunning() const;
    const DryRunResult &result() const;
    QString endingText() const;

signals:
    // The operator clicked a line that names a row.
    void rowChosen(int row);
    void finished();

private slots:
    void showProgress(double simulatedSeconds);
    void showResult();

private:
    QByteArray program;
    bool paraGiven = false;
    DryRunJob *job = nullptr;
    QLabel *startLabel = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *progressLabel = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *endingLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QLabel *positionLabel = nullptr;
    QListWidget *outputList = nullptr;
    ToolPathPlot *plots[3] = {};
};

#endif
