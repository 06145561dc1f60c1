// The operation form of one connected controller: live state, manual motion,
// outputs, parameters, programs and versions. Each view polls its controller
// every 200 ms and reports a status summary after every poll.
#ifndef TQD2810VIEW_H
#define TQD2810VIEW_H

#include "tqd2810library.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;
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

    // Id of the controller this view addresses; read by the tab host.
    int deviceId = 0;

signals:
    void debugMessage(QString text, QColor color);
    void status(QString device, int link, int deviceStatus, int xStatus, int yStatus, int zStatus);

public slots:
    void refreshData();
    void refreshMachineData(machine_status info);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::TQD2810View *ui = nullptr;
    QTimer *refreshTimer = nullptr;
    TQD2810 *controller = nullptr;
};

#endif
