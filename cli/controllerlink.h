// One controller opened through the controller library under an id of the
// tool's choosing, and closed again when the link goes out of scope. Calls
// whose failure ends a command are reported through the output.
#ifndef CONTROLLERLINK_H
#define CONTROLLERLINK_H

#include "controlleraddress.h"
#include "tqd2810api.h"

class ToolOutput;

class ControllerLink {
public:
    ControllerLink(int id, const ControllerAddress &address);
    ~ControllerLink();
    ControllerLink(const ControllerLink &) = delete;
    ControllerLink &operator=(const ControllerLink &) = delete;

    // TQD2810_Open_Device's result: 0 when the controller is open.
    int open();
    // The same as an exit code; a failure is reported.
    int open(ToolOutput &output);
    bool isOpen() const { return opened; }
    int id() const { return deviceId; }
    const ControllerAddress &address() const { return where; }

    // The exit code of a call's result (0: done); a failure is reported
    // with this controller's address.
    int outcome(ToolOutput &output, const char *operation, int result) const;
    // TQD2810_Get_Machine_Status with its success (above 0) as 0.
    int readStatus(machine_status &status) const;
    // The status or the parameter set, read; the exit code, a failure
    // reported.
    int read(ToolOutput &output, machine_status &status) const;
    int read(ToolOutput &output, device_para &para) const;

private:
    int deviceId;
    ControllerAddress where;
    bool opened = false;
};

#endif
