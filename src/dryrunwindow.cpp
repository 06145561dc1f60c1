/*
 * Runs one dry run in the background and turns its outcome into labels, plots and a list. The
 * constructor builds the widgets, connects the job's signals and starts the job last; progress
 * then arrives through showProgress, and showResult fills in the rest once the job has finished.
 * The result stays in the job, where the accessors read it, while the window keeps its own copy of
 * the program bytes to word the ending. Clicking the ending line passes its row number on through
 * rowChosen.
 */
#include "dryrunwindow.h"

#include "dryrunjob.h"
#include "toolpathplot.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Steps of the progress bar over the whole time limit: with a limit of 3600 s, one step is 3.6 s.
constexpr int ProgressSteps = 1000;

QString positionText(float value)
{
    return QString::number(double(value), 'f', 3);
}

} // namespace

DryRunWindow::DryRunWindow(const QString &programName, const QByteArray &program, const DryRunStart &start,
                           const QString &startNote, QWidget *parent, double timeLimit)
    : QWidget(parent, Qt::Window), program(program), paraGiven(start.para.has_value()), job(new DryRunJob(this))
{
    setObjectName(QStringLiteral("DryRunWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QObject::tr("Dry Run: %1").arg(programName));
    resize(960, 560);

    auto *layout = new QVBoxLayout(this);
    startLabel = new QLabel(QObject::tr("Starts from: %1").arg(startNote), this);
    startLabel->setObjectName(QStringLiteral("lbStart"));
    startLabel->setWordWrap(true);
    layout->addWidget(startLabel);

    auto *progressRow = new QHBoxLayout;
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, ProgressSteps);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressLabel = new QLabel(this);
    progressLabel->setObjectName(QStringLiteral("lbProgress"));
    cancelButton = new QPushButton(QObject::tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("pbCancel"));
    progressRow->addWidget(progressBar, 1);
    progressRow->addWidget(progressLabel);
    progressRow->addWidget(cancelButton);
    layout->addLayout(progressRow);

    auto *plotRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        plots[i] = new ToolPathPlot(ToolPathProjection::Planes[i][0], ToolPathProjection::Planes[i][1], this);
        plotRow->addWidget(plots[i], 1);
    }
    layout->addLayout(plotRow, 1);

    endingLabel = new QLabel(this);
    endingLabel->setObjectName(QStringLiteral("lbEnding"));
    endingLabel->setWordWrap(true);
    // Rich text is set explicitly because showResult puts a link or a coloured span here, so any
    // text inserted must be escaped first.
    endingLabel->setTextFormat(Qt::RichText);
    endingLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("lbRunTime"));
    positionLabel = new QLabel(this);
    positionLabel->setObjectName(QStringLiteral("lbFinalPosition"));
    auto *outputBox = new QGroupBox(QObject::tr("Outputs switched"), this);
    auto *outputLayout = new QVBoxLayout(outputBox);
    outputList = new QListWidget(outputBox);
    outputList->setObjectName(QStringLiteral("lwOutputs"));
    outputList->setMaximumHeight(110);
    outputLayout->addWidget(outputList);
    layout->addWidget(endingLabel);
    layout->addWidget(timeLabel);
    layout->addWidget(positionLabel);
    layout->addWidget(outputBox);

    // Reads back the link that showResult builds: "row:12" without its first four characters gives
    // row 12.
    connect(endingLabel, &QLabel::linkActivated, this, [this](const QString &link) {
        bool ok = false;
        const int row = link.mid(4).toInt(&ok); // "row:N"
        if (ok)
            emit rowChosen(row);
    });
    // Cancel only raises a flag that the run checks at its ticks; the button stays enabled until
    // the job delivers its result.
    connect(cancelButton, &QPushButton::clicked, job, &DryRunJob::cancel);
    connect(job, &DryRunJob::progressed, this, &DryRunWindow::showProgress);
    connect(job, &DryRunJob::finished, this, &DryRunWindow::showResult);

    showProgress(0);
    // Comes after the connections. The job posts its signals through the event loop, so showResult
    // cannot run before this constructor returns.
    job->start(program, start, timeLimit);
}

// The job is a child of the window and is deleted with it; its destructor cancels the run and
// waits for the thread, so closing the window also ends a run in progress.
DryRunWindow::~DryRunWindow() = default;

bool DryRunWindow::isRunning() const
{
    return job->isRunning();
}

// Refers into the job, so it must not be kept beyond the window's life. Until the run delivers its
// result it holds the defaults, with Cancelled as the ending.
const DryRunResult &DryRunWindow::result() const
{
    return job->result();
}

QString DryRunWindow::endingText() const
{
    return DryRun::endingText(job->result(), program);
}

void DryRunWindow::showProgress(double simulatedSeconds)
{
    const double limit = job->timeLimit();
    // For example, 1800 s of 3600 s sets 500 of 1000. Without a positive limit there is no
    // fraction to show and the bar stays at 0.
    progressBar->setValue(limit > 0 ? int(simulatedSeconds / limit * ProgressSteps) : 0);
    progressLabel->setText(QObject::tr("Simulated %1 of at most %2")
                               .arg(DryRun::durationText(simulatedSeconds), DryRun::durationText(limit)));
}

void DryRunWindow::showResult()
{
    const DryRunResult &r = job->result();
    cancelButton->setEnabled(false);
    progressBar->setValue(ProgressSteps);
    progressLabel->setText(QObject::tr("Simulated %1").arg(DryRun::durationText(r.settledTime)));

    if (paraGiven && !r.paraApplied)
        startLabel->setText(startLabel->text() + QStringLiteral("; ")
                            + QObject::tr("the model refused that parameter set and used its factory set"));

    const QString ending = endingText().toHtmlEscaped();
    // Only a row that exists in the program can be selected: with 8 rows that is 0 to 7, and -1
    // means there is none.
    const bool showsRow = r.row >= 0 && r.row < r.rowCount && r.ending != DryRunResult::Ending::Refused;
    // Reaching the time limit or being cancelled counts as bad too, since the program did not end
    // by itself.
    const bool bad = r.ending != DryRunResult::Ending::EndOfProgram && r.ending != DryRunResult::Ending::Exit;
    const QString colour = bad ? QStringLiteral("#c00000") : QStringLiteral("#006000");
    // The ending is filled in last, so that a percent sign and digit within it are not taken for a
    // placeholder.
    endingLabel->setText(showsRow ? QStringLiteral("<a style=\"color:%1\" href=\"row:%2\">%3</a>").arg(colour).arg(r.row).arg(ending)
                                  : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, ending));
    if (showsRow)
        endingLabel->setToolTip(QObject::tr("Click to select row %1 in the table").arg(r.row));

    QString time = QObject::tr("Run time: %1").arg(DryRun::durationText(r.runTime));
    // The small margin keeps a mere rounding difference from showing as motion that outlasts the
    // program.
    if (r.settledTime > r.runTime + 1e-9)
        time += QStringLiteral("; ") + QObject::tr("motions at rest after %1").arg(DryRun::durationText(r.settledTime));
    if (r.stillMoving)
        time += QStringLiteral("; ") + QObject::tr("axes still moving or paused at the end");
    timeLabel->setText(time);
    positionLabel->setText(QObject::tr("Final position: X %1  Y %2  Z %3")
                               .arg(positionText(r.finalPositions[0]), positionText(r.finalPositions[1]),
                                    positionText(r.finalPositions[2])));

    outputList->clear();
    for (const DryRunOutputSwitch &s : r.outputs)
        outputList->addItem(s.on ? QObject::tr("%1  OUT%2 on").arg(DryRun::durationText(s.time)).arg(s.output)
                                 : QObject::tr("%1  OUT%2 off").arg(DryRun::durationText(s.time)).arg(s.output));
    // The list holds the first switches only: 1250 of them give 1000 lines and "... and 250 more".
    if (r.outputsNotKept > 0)
        outputList->addItem(QObject::tr("... and %1 more").arg(r.outputsNotKept));
    if (r.outputs.isEmpty())
        outputList->addItem(QObject::tr("none"));

    for (ToolPathPlot *plot : plots)
        plot->setPath(r.path);
    // Emitted last, so that whoever listens finds the labels, list and plots already filled.
    emit finished();
}
