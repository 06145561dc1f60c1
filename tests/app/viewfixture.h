// A simulator, a controller object opened on it and an operation view
// attached to that controller: what the view tests drive.
#ifndef VIEWFIXTURE_H
#define VIEWFIXTURE_H

#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tqd2810view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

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
        view = std::make_unique<TQD2810View>();
        view->initView();
        view->setDevice(id, &controller);
        view->setObjectName(QString("TQD2810-%1").arg(id));
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    void close()
    {
        view.reset();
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

    // The requests the simulator logged while `action` ran, in order. A
    // marker request that the view never sends closes the window, so an
    // action that sends nothing gives an empty list.
    QList<QByteArray> requestsDuring(const std::function<void()> &action)
    {
        const int before = sim.requestLines().size();
        action();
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
    std::unique_ptr<TQD2810View> view;
    int id = 0;

private:
    bool opened = false;
};

#endif
