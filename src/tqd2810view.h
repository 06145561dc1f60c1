// The operation form of one connected controller: live state, manual motion,
// outputs, parameters, programs and versions. The view shows the records the
// controller object's polling pass delivers and reports a status summary for
// each; its commands go through the controller's link and their results come
// back queued: nothing here waits on a controller.
#ifndef TQD2810VIEW_H
#define TQD2810VIEW_H

#include "jogsteps.h"
#include "linkcommand.h"
#include "owedstops.h"
#include "paravalues.h"
#include "programrow.h"
#include "tqd2810library.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class DryRunWindow;
class KeyJog;
class MyTableWidget;
class NewFile;
struct DryRunStart;
class QLabel;
class QLineEdit;
class QTableWidgetItem;
class QPushButton;
class QShortcut;
class QTimer;
class ReadoutStrip;
class SpeedCurve;
class TQD2810;

namespace Ui {
class TQD2810View;
}

class TQD2810View : public QWidget {
    Q_OBJECT
public:
    explicit TQD2810View(QWidget *parent = nullptr);
    ~TQD2810View() override;

    // Page titles, indicator boxes disabled, live fields read-only.
    void initView();
    // Binds the view to a controller id; the first controller object sticks.
    void setDevice(int id, TQD2810 *controller);
    // The controller object the view borrows; null until attached.
    TQD2810 *attachedController() const { return controller; }
    // The latest status record the view was given, if it is at most
    // maxAgeMs old.
    std::optional<machine_status> recentStatus(qint64 maxAgeMs) const;
    // True while the controller's polls fail, or no record came for
    // SilentLinkMs (a download of the view's own excepted).
    bool isLinkLost() const { return linkLost; }
    static constexpr int SilentLinkMs = 1000;
    // Commands the view sent whose results have not come back yet.
    int pendingCommands() const { return awaiting.size(); }

    // Realtime curves: the speed and position charts of the curve page, fed
    // by every successful status refresh.
    void initCurves();
    SpeedCurve *speedCurve = nullptr;
    SpeedCurve *posCurve = nullptr;

    // Id of the controller this view addresses; read by the tab host.
    int deviceId = 0;

    // Reads the controller's versions into the About page; a failed read
    // leaves the page as it was.
    void getVersionInfo();
    // Asks the operator for a firmware image (caption, filter); an empty
    // path means cancelled. Tests answer it in place of the native dialog.
    static std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>
        firmwareFileDialog;

signals:
    void debugMessage(QString text, QColor color);
    void status(QString device, int link, int deviceStatus, int xStatus, int yStatus, int zStatus);
    // A program file was opened or saved.
    void programFileUsed(QString filePath);

public slots:
    // The refresh timer's tick: the link is taken as lost when no record
    // came for too long; a running download's elapsed time is shown.
    void refreshData();
    void refreshMachineData(machine_status info);
    // A poll of the view's controller failed.
    void pollFailed(int result);
    // A command's result for the view's controller; the view takes those
    // of the commands it sent, and owes any stop of its controller that
    // failed.
    void commandDone(int id, LinkCommand command, int result);

    // ---- programs
    void createNewFile(QString file);
    void removeFileTab(int index);
    void tableWidgetItemDoubleClick(QTableWidgetItem *item, QPoint p);
    void saveCurrentFile(QString path);

public:
    // ---- programs
    // The table of the current program tab, or null.
    MyTableWidget *currentProgram() const;
    // Saves `program` into `dir` as <dir>/<name>.tqd; on success the program
    // takes that directory, its written flag becomes 1 and its changes count
    // as saved. Reports the outcome in the print dock.
    bool saveProgram(MyTableWidget *program, const QString &dir);
    // Saves `program` to its own file; a program never saved asks for a
    // folder first. False when cancelled or failed.
    bool saveToOwnFile(MyTableWidget *program);
    // Save (the button, Ctrl+S): the current program to its own file.
    bool saveCurrentProgram();
    // Save As (the button, Ctrl+Shift+S): the current program into a folder
    // the operator chooses.
    bool saveCurrentProgramAs();
    // The programs whose rows differ from their file (or that have none),
    // the text of an open cell editor counted.
    QList<MyTableWidget *> changedPrograms();
    // How messages name an open program: by name, tab and controller tab,
    // since two programs may carry the same name.
    static QString programPlace(const MyTableWidget *program);
    // Opens a program file as a new program tab; false (and no tab) when it
    // cannot be read. Reports the outcome in the print dock.
    bool openProgram(const QString &filePath);

    // The folder the open and save dialogs start in when the program has
    // none of its own: the one used last. Empty: the working folder.
    static QString startFolder;

    // Questions the program slots ask the operator; tests replace them.
    // The directory to save into (empty: cancelled).
    static std::function<QString(QWidget *parent, const QString &caption, const QString &dir)> chooseSaveDirectory;
    // The program file to open (empty: cancelled).
    static std::function<QString(QWidget *parent, const QString &caption, const QString &filter)> chooseOpenFile;
    // Save, Discard or Cancel for a changed program whose tab is closing.
    static std::function<QMessageBox::StandardButton(QWidget *parent, const QString &programName)> askSaveOnClose;
    // Whether to save over the program's own file, which was read only in
    // part when it was opened (true: overwrite).
    static std::function<bool(QWidget *parent, const QString &filePath)> askOverwritePartlyRead;
    // Whether to replace an existing file that is not the program's own
    // (true: replace).
    static std::function<bool(QWidget *parent, const QString &filePath)> askReplaceFile;
    // What to download of a program changed since its last compile.
    enum class StaleScriptAnswer { CompileAndDownload, DownloadOlder, Cancel };
    static std::function<StaleScriptAnswer(QWidget *parent, const QString &programName)> askStaleDownload;
    // Whether to delete the stored program from the controller (true: delete).
    static std::function<bool(QWidget *parent, const QString &program, const QString &device)> askDeleteStored;
    // Whether to load the firmware image into the controller (true: load).
    static std::function<bool(QWidget *parent, const QString &imagePath, const QString &device)> askFirmwareUpdate;

    // ---- dry run
    // One orange line in the print dock per doubtful cell of `rows`, for the
    // first CompileWarnings::MaxShown of them, and a line counting the rest.
    void reportCompileWarnings(const ProgramRows &rows);
    // Compiles the current program in memory and tries it on the controller
    // model in a window of its own; null without a current program.
    DryRunWindow *startDryRun();
    // Makes `row` of `program` the current cell, with its tab in front.
    void showProgramRow(MyTableWidget *program, int row);
    // Simulated seconds after which a dry run stops: one hour of machine time.
    double dryRunTimeLimit = 3600.0;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Jogging: a press starts the jog, a release stops the axis.
    void on_pbXF_pressed();
    void on_pbXR_pressed();
    void on_pbXF_released();
    void on_pbXR_released();
    void on_pbYF_pressed();
    void on_pbYR_pressed();
    void on_pbYF_released();
    void on_pbYR_released();
    void on_pbZF_pressed();
    void on_pbZR_pressed();
    void on_pbZF_released();
    void on_pbZR_released();

    void on_pbXStop_clicked();
    void on_pbYStop_clicked();
    void on_pbZStop_clicked();
    void on_pbXPause_clicked();
    void on_pbYPause_clicked();
    void on_pbZPause_clicked();

    void on_pbXAbsRun_clicked();
    void on_pbXRelRun_clicked();
    void on_pbXAbsRelStop_clicked();
    void on_pbYAbsRun_clicked();
    void on_pbYRelRun_clicked();
    void on_pbYAbsRelStop_clicked();
    void on_pbZAbsRun_clicked();
    void on_pbZRelRun_clicked();
    void on_pbZAbsRelStop_clicked();

    void on_pbXHomeStart_clicked();
    void on_pbXHomeStop_clicked();
    void on_pbYHomeStart_clicked();
    void on_pbYHomeStop_clicked();
    void on_pbZHomeStart_clicked();
    void on_pbZHomeStop_clicked();

    void on_pb2LineStart_2_clicked();
    void on_pb3LineStart_2_clicked();
    void on_pb2ArcStart_2_clicked();
    void on_pb2LineStop_2_clicked();
    void on_pb3LineStop_2_clicked();
    void on_pb2ArcStop_2_clicked();
    void on_pb2LinePause_clicked();
    void on_pb3LinePause_clicked();
    void on_pb2ArcPause_clicked();

    void on_cbOut0_clicked();
    void on_cbOut1_clicked();
    void on_cbOut2_clicked();
    void on_cbOut3_clicked();

    // ---- programs
    void on_pbNewFile_clicked();
    void on_pbNewLine_clicked();
    void on_pbDelLine_clicked();
    void on_pbUpLine_clicked();
    void on_pbDownLine_clicked();
    void on_pbSaveFile_clicked();
    void on_pbSaveFileAs_clicked();
    void on_pbOpenFile_clicked();

    // ---- compiling, downloading and running programs on the controller
    void on_pbTranslateFile_clicked();
    void on_pbDownloadFile_clicked();
    void on_pbStartAutoRun_clicked();
    void on_pbStopAutoRun_clicked();
    void on_pbCloseFile_clicked();

    // ---- dry run
    void on_pbDryRun_clicked();

    // Parameter page and About page.
    void on_pbUploadPara_clicked();
    void on_pbDownloadPara_clicked();
    void on_pbResetPara_clicked();
    void on_pbGetVersionText_clicked();
    void on_pbUpdate_clicked();

private:
    // Registers commandDone for the command results of deviceId.
    void takeResults();
    // ---- dry run
    // Where a dry run starts, and a line saying so.
    DryRunStart dryRunStart(QString *note) const;
    // ---- programs
    // A new program tab, in front.
    MyTableWidget *addProgramTab(const QString &name);
    // The tab title: the name, marked while the script is older than the rows.
    void showProgramTitle(MyTableWidget *program);
    void applyProgramKeys();
    // Asks for the folder to save `program` into; empty when cancelled.
    QString askSaveDirectory(const MyTableWidget *program);
    // Compiles `program` into its script beside its file; false, with a
    // line saying why, when it cannot.
    bool compileProgram(MyTableWidget *program);
    // Whether the program's script may be downloaded: compiled from the rows
    // as they are, or, when they changed since, as the operator answers
    // (compiled again now, or the older script).
    bool scriptMayGo(MyTableWidget *program);
    // The update's outcome in the print dock; after a success the About
    // page reads the versions again.
    void showUpdateResult(int result);
    // Whether `program` may be saved as `filePath`: never over a file of
    // another open program; over a file read only in part, or a file that
    // is not its own, only as the operator answers. Says why not.
    bool maySaveAs(MyTableWidget *program, const QString &filePath);
    // Whether the tab of `program` may close: at once when nothing changed
    // since it was made, opened or saved; else as the operator answers (a
    // save that fails or is cancelled keeps the tab).
    bool mayCloseProgram(MyTableWidget *program);
    void moveCurrentRow(int step);

    // The fields and buttons that belong to one axis.
    struct AxisWidgets {
        QLineEdit *targetPos, *targetSpeed, *targetAcc, *targetDec;
        QLineEdit *homeSpeed, *homeAcc, *homeDir, *homeFall;
        QPushButton *forward, *reverse, *pause;
    };
    AxisWidgets axisWidgets(int axis) const;

    void applyPageTitles();
    void feedCurves(const machine_status &info);
    void applyCurveTexts();
    // The record in the form's fields, lists, boxes and pause captions.
    void showRecord(const machine_status &info);
    // Lists the stored programs by name; each entry keeps the name's bytes
    // (item data) for Start and Del, and the selection stays with the bytes
    // chosen.
    void showPrograms(const QList<QByteArray> &names);
    // The bytes of the stored program chosen in the list; empty for none.
    QByteArray chosenProgram() const;
    // Puts the form into a scroll area, under the link-lost mark.
    void makeScrollable();
    // Names every typed field after the label beside it and remembers the
    // form's default text of the motion fields.
    void describeFields();
    // Link lost: live fields stale, the mark shown, controller commands off
    // (the stops excepted); a line in the print dock when it changes.
    void setLinkLost(bool lost);
    // A stop of this controller that failed (with its result; none: the
    // link is lost) becomes owed: one red line, the mark names it, and the
    // link sends it again whenever the controller answers.
    void oweStop(const LinkCommand &stop, std::optional<int> result);
    // Drops the owed stops the record shows to have arrived, with a line.
    void settleOwedStops(const machine_status &info);
    void showOwedStops();
    // The red line of a command that is not sent, and why.
    void refuse(const char *call, const QString &why);
    void showPauseCaptions();

    // Reads the fields one command needs. A field that holds no number is
    // marked and reported and the command must not be sent (false); a field
    // that holds one is unmarked.
    bool readFields(std::initializer_list<std::pair<QLineEdit *, float *>> fields);
    bool acceptField(QLineEdit *field, bool accepted);
    // How messages name a typed field: its label, after its column's title
    // on the "Interply" page.
    QString fieldName(const QLineEdit *field) const;

    // What the view does with a command's result, on this thread.
    using ResultHandler = std::function<void(const LinkCommand &command, int result)>;
    // Hands a command to the controller's link; `then` runs with its result.
    // Returns its ticket, 0 (nothing sent) without a controller or for a
    // command that starts motion while a stop is owed (refused, a red line).
    // A failed command of the operation view gets its red line here.
    quint64 send(const LinkCommand &command, ResultHandler then = {});
    // Sends a file; the busy row shows it until its result comes back.
    void sendDownload(const QString &path, int kind, ResultHandler then);
    void showDownloads();

    void startJog(int axis, float distance);
    void moveAxis(int axis, int mode);
    void homeAxis(int axis);
    void stopAxis(int axis);
    void axisPauseClicked(int axis, int paused);
    void interpolationPauseClicked(int &paused);
    void setOutput(int output, bool on);
    // Stops every axis whose jog button is still held: the release that
    // would stop it may never arrive.
    void stopHeldJogs();

    // ---- operator's panel: readout strip, keyboard and step jogging
    void initPanel();
    // Sends a relative move of `distance` at the axis's jog speed; 0
    // (nothing sent) when a field holds no number, else its ticket.
    quint64 jogMove(int axis, float distance, ResultHandler then = {});
    // A jog button: with a step chosen its press moves by one step and its
    // release does nothing; else the press jogs and the release stops.
    void jogPressed(int axis, int direction);
    void jogReleased(int axis);
    // A jog key: auto-repeat repeats a step but never restarts a jog.
    void keyJogPressed(int axis, int direction, bool repeat);
    void keyJogReleased(int axis);
    // One step of the chosen size, unless the axis's last one is in flight.
    void stepAxis(int axis, int direction);
    void setKeyJog(bool on);

    // The parameter page's fields in paravalues::Field order.
    std::array<QLineEdit *, paravalues::FieldCount> paraFields() const;
    paravalues::Texts paraTexts() const;
    // Fills the page from a set and clears every field's mark.
    void showPara(const device_para &para);
    // Marks the fields the set could not take and says why; true when the
    // page converted completely.
    bool acceptPara(const paravalues::Conversion &page);
    QString paraFieldLabel(const QLineEdit *field) const;

    Ui::TQD2810View *ui = nullptr;
    QTimer *refreshTimer = nullptr;
    TQD2810 *controller = nullptr;

    // What the six pause buttons read: 1 "Resume", 0 "Pause". The axis
    // buttons follow the paused bit of the latest status; an interpolation
    // button reads "Resume" from its accepted pause until the move resumes
    // or ends. Each click sends what its button reads.
    int xPaused = 0;
    int yPaused = 0;
    int zPaused = 0;
    int line2Paused = 0;
    int line3Paused = 0;
    int arc2Paused = 0;
    // Axes whose jog button or key is held (pressed and not yet released).
    std::array<bool, 3> jogHeld{};
    // Axes whose jog button's press made a step rather than a jog.
    std::array<bool, 3> stepPressed{};
    ReadoutStrip *readout = nullptr;
    KeyJog *keyJog = nullptr;
    JogSteps jogSteps;

    // ---- programs
    NewFile *newFileDialog = nullptr;
    QShortcut *saveShortcut = nullptr;
    QShortcut *saveAsShortcut = nullptr;
    // Sample number of the next curve points: one per successful refresh.
    int curveSample = 0;

    // The last status record the controller reported, and when: the dry run
    // starts from it.
    std::optional<machine_status> lastReported;
    qint64 lastReportedAt = 0; // ms since the epoch
    // Since the last record (or the attachment): how long the link is silent.
    QElapsedTimer sinceRecord;
    // The latest record came while the view was out of sight.
    bool recordUnshown = false;
    // Commands sent and not answered yet, by ticket, with what to do then.
    QHash<quint64, ResultHandler> awaiting;
    // Downloads under way, oldest first, for the busy row.
    struct Download {
        quint64 ticket;
        QString file;
        qint64 bytes;
        QElapsedTimer since;
    };
    QList<Download> downloads;
    QWidget *busyRow = nullptr;
    QLabel *busyText = nullptr;
    // The parameter set the controller holds as far as the page knows: the
    // last one read by Upload or written by Download. Reset puts it back.
    std::optional<device_para> paraFromController;

    QLabel *linkLostMark = nullptr;
    // Buttons and boxes that send a command to the controller, the stops
    // excepted: those stay usable while the link is lost.
    QList<QWidget *> commandWidgets;
    // Stops sent and not confirmed, and their mark.
    OwedStops owedStops;
    QLabel *stopOwedMark = nullptr;
    // The last record before the link was lost: a controller restarted
    // meanwhile comes back with its positions and homing gone.
    std::optional<machine_status> beforeLoss;
    bool linkLost = false;
};

#endif
