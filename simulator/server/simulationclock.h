// Drives the controller's virtual clock from the real clock: a precise timer
// advances it every few milliseconds, and sync() catches it up at once
// before a request is carried out, so a reply reflects the moment it is made.
#ifndef SIM_SIMULATIONCLOCK_H
#define SIM_SIMULATIONCLOCK_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace sim {

class ControllerCore;

class SimulationClock : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 5;

    explicit SimulationClock(ControllerCore &core, QObject *parent = nullptr);
    void start();
    void sync();

private:
    ControllerCore &core_;
    QTimer timer_;
    QElapsedTimer elapsed_;
    qint64 lastNs_ = 0;
};

} // namespace sim

#endif
