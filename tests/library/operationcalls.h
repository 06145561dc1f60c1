// Every library operation behind one index, so tables can run a check over
// all of them. The arguments are valid ones; only the id varies.
#ifndef OPERATIONCALLS_H
#define OPERATIONCALLS_H

#include "tqd2810api.h"

#include <QList>
#include <QString>

// Gives table-driven tests a list of library calls that all look alike: a name for the row and a
// function that takes just the device id. An entry wraps one library function in a lambda, which
// supplies the other arguments and returns the library's result unchanged. Opening is left out
// because it is the call that makes an id open.
struct OperationCall {
    const char *name;
    // A lambda converts to this plain pointer only if it captures nothing, so an entry must carry
    // its arguments as constants.
    int (*call)(int id);
};

// The list is built on the first call and then shared, so an index taken in a data function means
// the same entry in the test.
inline const QList<OperationCall> &allOperationsButOpen()
{
    // The download names a path meant not to exist; the not-open result expected of it therefore
    // also shows that the id is checked before the file.
    static const QList<OperationCall> calls{
        {"close", [](int id) { return TQD2810_Close_Device(id); }},
        {"get-status", [](int id) { machine_status s; return TQD2810_Get_Machine_Status(id, &s); }},
        {"get-para", [](int id) { device_para p; return TQD2810_Get_Device_Para(id, &p); }},
        {"set-para", [](int id) { device_para p{}; return TQD2810_Set_Device_Para(id, &p); }},
        {"get-version", [](int id) { version_info v; return TQD2810_Get_Version_Info(id, &v); }},
        {"jog", [](int id) { return TQD2810_Jog_Single_Axis(id, 0, 1.0f, 10.0f, 100.0f, 100.0f, 1); }},
        {"home", [](int id) { return TQD2810_Home_Single_Axis(id, 0, 10.0f, 100.0f, 1.0f, 1); }},
        {"stop", [](int id) { return TQD2810_Stop_Single_Axis(id, 0, 1); }},
        {"pause", [](int id) { return TQD2810_Pause_Run(id, 0); }},
        {"resume", [](int id) { return TQD2810_Resume_Run(id, 0); }},
        {"set-output", [](int id) { return TQD2810_Set_Output(id, 0, 1); }},
        {"line2", [](int id) { return TQD2810_Line_2Axis(id, 3, 1.0f, 1.0f, 10.0f, 100.0f, 100.0f); }},
        {"line3", [](int id) { return TQD2810_Line_3Axis(id, 0, 1.0f, 1.0f, 1.0f, 10.0f, 100.0f, 100.0f); }},
        {"arc2",
         [](int id) {
             return TQD2810_Arc_2Axis(id, 3, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, 10.0f, 100.0f, 100.0f, 1);
         }},
        {"download", [](int id) { return TQD2810_Download_File(id, "/nonexistent/p.elo", 2); }},
        {"start-auto", [](int id) { return TQD2810_Start_Auto_Run(id, "p.elo"); }},
        {"stop-auto", [](int id) { return TQD2810_Stop_Auto_Run(id); }},
        {"delete-script", [](int id) { return TQD2810_Delete_Script_File(id, "p.elo"); }},
        {"check-axis-stop", [](int id) { return TQD2810_Check_Axis_Is_Stop(id, 0); }},
    };
    return calls;
}

#endif
