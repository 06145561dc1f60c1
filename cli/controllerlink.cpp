/*
 * Ties one device id to an address and remembers whether it is open, so that the destructor closes
 * only what open() opened. Calls that report do so through outcome(), which turns a library result
 * into an exit code.
 */
#include "controllerlink.h"

#include "tooloutput.h"

ControllerLink::ControllerLink(int id, const ControllerAddress &address) : deviceId(id), where(address) {}

ControllerLink::~ControllerLink()
{
    if (opened)
        TQD2810_Close_Device(deviceId);
}

int ControllerLink::open()
{
    // The Latin-1 bytes are a temporary that lasts until this statement ends, which covers the
    // call.
    const int result = TQD2810_Open_Device(deviceId, where.host.toLatin1().constData(), where.port);
    opened = result == TQD_OK;
    return result;
}

int ControllerLink::open(ToolOutput &output)
{
    return outcome(output, "TQD2810_Open_Device", open());
}

int ControllerLink::outcome(ToolOutput &output, const char *operation, int result) const
{
    return result == TQD_OK ? int(exitcode::Done) : output.libraryFailure(where.text(), operation, result);
}

int ControllerLink::readStatus(machine_status &status) const
{
    const int result = TQD2810_Get_Machine_Status(deviceId, &status);
    // outcome() takes anything but TQD_OK for a failure, so a positive result must be mapped here;
    // other results pass unchanged.
    return result > 0 ? int(TQD_OK) : result;
}

int ControllerLink::read(ToolOutput &output, machine_status &status) const
{
    return outcome(output, "TQD2810_Get_Machine_Status", readStatus(status));
}

int ControllerLink::read(ToolOutput &output, device_para &para) const
{
    return outcome(output, "TQD2810_Get_Device_Para", TQD2810_Get_Device_Para(deviceId, &para));
}
