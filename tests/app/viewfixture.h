// A simulator, a controller object opened on it with its polling pass
// running, and an operation view attached to that controller, fed with the
// pass's records as the tab host feeds it: what the view tests drive.
#ifndef VIEWFIXTURE_H
#define VIEWFIXTURE_H

#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tqd2810view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

// A controller object's polling pass on a thread of its own, as the main
// window runs it; it polls every open controller, whichever object opened
// it. Ending it leaves other passes running.
class PollingPass {
public:
    explicit PollingPass(TQD2810 &controller)
    {
        controller.moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, &controller, &TQD2810::run);
        // A main window of an earlier test cleared the flag when it went.
        TQD2810::runFlag.storeRelease(1);
        thread.start();
    }
    ~PollingPass()
    {
        thread.requestInterruption();
        thread.quit();
        thread.wait();
    }

private:
    QThread thread;
};

// A held mouse button on a jog button, and its release.
inline void press(QPushButton *button)
{
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
}

inline void release(QPushButton *button)
{
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
}

class ViewFixture {
public:
    ~ViewFixture() { close(); }

    // Starts the simulator (logging requests), opens controller `id` on it
    // and attaches a fresh, shown view.
    bool open(int controllerId = 0, const QStringList &extraArgs = {})
    {
        id = controllerId;
        if (!sim.start(QStringList{"--log-requests"} + extraArgs))
            return false;
        if (controller.open(id, "127.0.0.1", sim.port()) != 0)
            return false;
        opened = true;
        pass = std::make_unique<PollingPass>(controller);
        return freshView();
    }

    // Replaces the view by a new one on the same controller: the form's
    // defaults, no pause toggles, no marks.
    bool freshView()
    {
        view.reset();
        view = std::make_unique<TQD2810View>();
        view->initView();
        view->setDevice(id, &controller);
        view->setObjectName(QString("TQD2810-%1").arg(id));
        TQD2810View *fed = view.get();
        const int fedId = id;
        QObject::connect(&controller, &TQD2810::machinePara, fed, [fed, fedId](int from, machine_status record) {
            if (from == fedId)
                fed->refreshMachineData(record);
        });
        QObject::connect(&controller, &TQD2810::pollFailed, fed, [fed, fedId](int from, int result) {
            if (from == fedId)
                fed->pollFailed(result);
        });
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    // Stops every axis and waits until the controller reports none moving
    // or paused: the next step starts from rest.
    bool settle()
    {
        for (int axis = 0; axis < 3; ++axis)
            controller.Stop_Single_Axis(id, axis, 1);
        return QTest::qWaitFor(
            [&] {
                machine_status status{};
                if (controller.Get_Machine_Status(id, &status) <= 0)
                    return false;
                for (int axis = 0; axis < 3; ++axis)
                    if (status.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED | TQD_AXIS_HOMING))
                        return false;
                return true;
            },
            5000);
    }

    // Waits for `count` status summaries of the view: what a check that
    // nothing happens waits for, rather than for a stretch of wall time.
    bool waitForPolls(int count)
    {
        QSignalSpy polls(view.get(), &TQD2810View::status);
        return QTest::qWaitFor([&] { return polls.count() >= count; }, 5000);
    }

    // Waits until the view's commands have answered and the view has
    // taken their results.
    bool waitForAnswers(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return !view || view->pendingCommands() == 0; }, timeoutMs);
    }

    void close()
    {
        view.reset();
        pass.reset();
        if (opened)
            controller.close(id);
        opened = false;
    }

    template <typename T = QWidget> T *widget(const QString &name) const
    {
        T *found = view->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", qPrintable(name));
        return found;
    }
    QLineEdit *edit(const QString &name) const { return widget<QLineEdit>(name); }
    QPushButton *button(const QString &name) const { return widget<QPushButton>(name); }
    QString text(const QString &name) const { return edit(name)->text(); }
    double number(const QString &name) const { return edit(name)->text().toDouble(); }

    // The requests the simulator logged while `action` ran, in order. The
    // commands go out on the controller's link: once the link has none left
    // (and the view has taken their results), a marker request that the
    // view never sends closes the window, so an action that sends nothing
    // gives an empty list.
    QList<QByteArray> requestsDuring(const std::function<void()> &action)
    {
        const int before = sim.requestLines().size();
        action();
        if (!QTest::qWaitFor([&] { return controller.commandsPending(id) == 0; }, 5000) || !waitForAnswers())
            return {"(the commands did not answer)"};
        controller.Check_Axis_Is_Stop(id, 0);
        QList<QByteArray> lines;
        const bool marked = QTest::qWaitFor(
            [&] {
                lines = sim.requestLines();
                return lines.size() > before && lines.last().startsWith("check-axis-stop");
            },
            5000);
        if (!marked)
            return {"(no marker request arrived)"};
        return lines.mid(before, lines.size() - before - 1);
    }

    SimulatorProcess sim;
    TQD2810 controller;
    std::unique_ptr<PollingPass> pass;
    std::unique_ptr<TQD2810View> view;
    int id = 0;

private:
    bool opened = false;
};

// One fixture for every row of a data-driven test function: the first row
// opens it, each following row of the same function gets a fresh view on
// the same simulator and controller, and a row of another function opens a
// new one. Rows then pay for a view, not for a simulator each.
class SharedViewFixture {
public:
    // The fixture of the running test function, opened by `open` when new;
    // null when opening or the fresh view failed.
    ViewFixture *get(const std::function<bool(ViewFixture &)> &open)
    {
        const QByteArray function = QTest::currentTestFunction();
        if (fixture && function == owner)
            return fixture->freshView() ? fixture.get() : nullptr;
        fixture = std::make_unique<ViewFixture>();
        owner = function;
        if (!open(*fixture)) {
            fixture.reset();
            return nullptr;
        }
        return fixture.get();
    }
    ViewFixture *get() { return get([](ViewFixture &fx) { return fx.open(); }); }
    // Closes the fixture unless the running test function is its own: the
    // library's ids are process-wide, and another function may open the same.
    void releaseOutsideItsFunction()
    {
        if (fixture && owner != QTest::currentTestFunction())
            reset();
    }
    void reset()
    {
        fixture.reset();
        owner.clear();
    }

private:
    std::unique_ptr<ViewFixture> fixture;
    QByteArray owner;
};

#endif
