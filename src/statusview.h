// The status dock: one table row per controller that has reported, with its
// link, mode and per-axis run, homing and limit states in words (StatusWords).
#ifndef STATUSVIEW_H
#define STATUSVIEW_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class QDockWidget;
class QStandardItemModel;
class QTableView;

class StatusView : public QObject {
    Q_OBJECT
public:
    explicit StatusView(QObject *parent = nullptr);
    ~StatusView() override;

    // The dock widget, created on the first call.
    QDockWidget *getDockWidget();
    // Builds the table and its 12-column model inside the dock.
    void initDockWidget();
    // Applies the header texts and the words of every row again in the
    // current language; rows keep the codes they were last given.
    void retranslate();

public slots:
    // Updates the row whose first column is `device`, or appends one.
    void addInfo(QString device, int linkStatus, int deviceStatus, int xStatus, int yStatus, int zStatus);

private:
    static QStringList headerTexts();
    // Words of columns 1 to 11 for the codes link, mode, X, Y, Z.
    static QStringList statusWords(const QVector<int> &codes);

    QPointer<QDockWidget> dock;
    QTableView *table = nullptr;
    QStandardItemModel *model = nullptr;
};

#endif
