// One command for a controller as the workbench hands it to the
// controller's link: which library operation, with which arguments, and
// (once carried out) what it read back. Its result comes back together with
// the command itself, so whoever sent it sees exactly what went out.
#ifndef LINKCOMMAND_H
#define LINKCOMMAND_H

#include "tqd2810library.h"

#include <QByteArray>
#include <QMetaType>

#include <array>

struct LinkCommand {
    // Every library operation a command makes; opening, closing and the
    // status poll are the link's own business.
    enum Op : quint8 {
        Jog,
        Home,
        Stop,
        Pause,
        Resume,
        SetOutput,
        Line2,
        Line3,
        Arc2,
        StartProgram,
        StopProgram,
        DeleteProgram,
        Download,
        GetPara,
        SetPara,
        GetVersion,
    };

    Op op = Stop;
    // The axis; the output of SetOutput; the axis mask of Line2, Line3, Arc2.
    int axis = 0;
    // Jog: move mode; Stop: stop mode; Home, Arc2: direction; SetOutput:
    // level; Download: file kind.
    int mode = 0;
    // The float arguments, in the library call's order.
    std::array<float, 8> values{};
    // StartProgram, DeleteProgram: the stored name; Download: the local path
    // in the file-name encoding. Zero-terminated when handed to the library.
    QByteArray text;
    // Download: the file's size when the command was made (for display).
    qint64 fileBytes = 0;
    // SetPara: the set sent; GetPara: the set read.
    device_para para{};
    // GetVersion: the versions read.
    version_info version{};
    // Given by TQD2810::send; the result carries it back to the sender.
    quint64 ticket = 0;
    // Sent again by the link: an earlier one was not confirmed (owed).
    bool owed = false;

    static LinkCommand jog(int axis, float position, float speed, float acceleration, float deceleration, int mode);
    static LinkCommand home(int axis, float speed, float acceleration, float fall, int direction);
    static LinkCommand stop(int axis, int mode);
    static LinkCommand pause(int axis);
    static LinkCommand resume(int axis);
    static LinkCommand setOutput(int output, int level);
    static LinkCommand line2(int axisMask, float end1, float end2, float speed, float acceleration,
                             float deceleration);
    static LinkCommand line3(int axisMask, float endX, float endY, float endZ, float speed, float acceleration,
                             float deceleration);
    static LinkCommand arc2(int axisMask, float end1, float end2, float centre1, float centre2, float radius,
                            float speed, float acceleration, float deceleration, int direction);
    static LinkCommand startProgram(const QByteArray &name);
    static LinkCommand stopProgram();
    static LinkCommand deleteProgram(const QByteArray &name);
    static LinkCommand download(const QByteArray &path, int kind, qint64 fileBytes);
    static LinkCommand getPara();
    static LinkCommand setPara(const device_para &para);
    static LinkCommand getVersion();

    // A stop (of an axis or of the program): on its link it goes ahead of
    // the waiting commands that start no motion.
    bool isStop() const;
    // A command that sets something moving (a jog, a move, homing, a line,
    // an arc, a resume, a program start): a stop sent after it never goes
    // out before it, so that it stops that motion too.
    bool startsMotion() const;
    // The library call's name as messages quote it: "Stop_Auto_Run".
    const char *callName() const;
    // Makes the library call for controller `id` and returns its result;
    // on success a read fills para or version.
    int execute(int id);
};

Q_DECLARE_METATYPE(LinkCommand)

#endif
