/*
 * Builds commands as plain values and later turns each into one library call. The static builders
 * go through make, which packs the arguments into the shared axis, mode and values fields; execute
 * unpacks them by the same positions, so a builder and its case in execute must change together.
 * The table ops, indexed by the operation's number, answers what kind of command it is and what
 * its call is named.
 */
#include "linkcommand.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// Pause and the program transfers count as Other, so they are neither stops nor motion starts.
enum Kind { Other, Stops, Moves };

struct OpRow {
    LinkCommand::Op op;
    const char *call;
    Kind kind;
};

// Every operation with the name of its library call and whether it stops
// or starts motion. Rows in the order of Op.
constexpr OpRow ops[] = {
    {LinkCommand::Jog, "Jog_Single_Axis", Moves},
    {LinkCommand::Home, "Home_Single_Axis", Moves},
    {LinkCommand::Stop, "Stop_Single_Axis", Stops},
    {LinkCommand::Pause, "Pause_Run", Other},
    {LinkCommand::Resume, "Resume_Run", Moves},
    {LinkCommand::SetOutput, "Set_Output", Other},
    {LinkCommand::Line2, "Line_2Axis", Moves},
    {LinkCommand::Line3, "Line_3Axis", Moves},
    {LinkCommand::Arc2, "Arc_2Axis", Moves},
    {LinkCommand::StartProgram, "Start_Auto_Run", Moves},
    {LinkCommand::StopProgram, "Stop_Auto_Run", Stops},
    {LinkCommand::DeleteProgram, "Delete_Script_File", Other},
    {LinkCommand::Download, "Download_File", Other},
    {LinkCommand::GetPara, "Get_Device_Para", Other},
    {LinkCommand::SetPara, "Set_Device_Para", Other},
    {LinkCommand::GetVersion, "Get_Version_Info", Other},
};

// Evaluated by the compiler: a row out of place stops the build instead of giving a command
// another one's name or kind.
constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < std::size(ops); ++i)
        if (ops[i].op != LinkCommand::Op(i))
            return false;
    return true;
}
// The count catches rows missing at the end, which the loop cannot see: GetVersion is 15, so 16
// rows are needed. An Op added behind GetVersion must replace it here.
static_assert(rowsInOrder() && std::size(ops) == LinkCommand::GetVersion + 1, "one row per Op, in order");

// Fields not passed keep their defaults, and values not listed stay 0. The copy checks no bounds:
// a list may hold at most the eight floats of values, which arc2 fills completely.
LinkCommand make(LinkCommand::Op op, int axis = 0, int mode = 0, std::initializer_list<float> values = {})
{
    LinkCommand command;
    command.op = op;
    command.axis = axis;
    command.mode = mode;
    std::copy(values.begin(), values.end(), command.values.begin());
    return command;
}

} // namespace

LinkCommand LinkCommand::jog(int axis, float position, float speed, float acceleration, float deceleration,
                             int mode)
{
    return make(Jog, axis, mode, {position, speed, acceleration, deceleration});
}

LinkCommand LinkCommand::home(int axis, float speed, float acceleration, float fall, int direction)
{
    // The direction travels in mode and the three floats take v[0] to v[2].
    return make(Home, axis, direction, {speed, acceleration, fall});
}

LinkCommand LinkCommand::stop(int axis, int mode)
{
    return make(Stop, axis, mode);
}

LinkCommand LinkCommand::pause(int axis)
{
    return make(Pause, axis);
}

LinkCommand LinkCommand::resume(int axis)
{
    return make(Resume, axis);
}

LinkCommand LinkCommand::setOutput(int output, int level)
{
    // The output number travels in axis and the level in mode.
    return make(SetOutput, output, level);
}

LinkCommand LinkCommand::line2(int axisMask, float end1, float end2, float speed, float acceleration,
                               float deceleration)
{
    return make(Line2, axisMask, 0, {end1, end2, speed, acceleration, deceleration});
}

LinkCommand LinkCommand::line3(int axisMask, float endX, float endY, float endZ, float speed, float acceleration,
                               float deceleration)
{
    return make(Line3, axisMask, 0, {endX, endY, endZ, speed, acceleration, deceleration});
}

LinkCommand LinkCommand::arc2(int axisMask, float end1, float end2, float centre1, float centre2, float radius,
                              float speed, float acceleration, float deceleration, int direction)
{
    // The radius is v[4], between the centre and the speed; the direction goes in mode and is the
    // call's last argument.
    return make(Arc2, axisMask, direction, {end1, end2, centre1, centre2, radius, speed, acceleration, deceleration});
}

LinkCommand LinkCommand::startProgram(const QByteArray &name)
{
    LinkCommand command = make(StartProgram);
    command.text = name;
    return command;
}

LinkCommand LinkCommand::stopProgram()
{
    return make(StopProgram);
}

LinkCommand LinkCommand::deleteProgram(const QByteArray &name)
{
    LinkCommand command = make(DeleteProgram);
    command.text = name;
    return command;
}

LinkCommand LinkCommand::download(const QByteArray &path, int kind, qint64 fileBytes)
{
    // The size is only carried along: execute passes the library the path and the kind.
    LinkCommand command = make(Download, 0, kind);
    command.text = path;
    command.fileBytes = fileBytes;
    return command;
}

LinkCommand LinkCommand::getPara()
{
    return make(GetPara);
}

LinkCommand LinkCommand::setPara(const device_para &para)
{
    LinkCommand command = make(SetPara);
    command.para = para;
    return command;
}

LinkCommand LinkCommand::getVersion()
{
    return make(GetVersion);
}

bool LinkCommand::isStop() const
{
    // Indexing by op is valid because the assertion above ties each row's position to its Op.
    return ops[op].kind == Stops;
}

bool LinkCommand::startsMotion() const
{
    return ops[op].kind == Moves;
}

const char *LinkCommand::callName() const
{
    // The names are string literals, so the pointer stays valid after the command is gone.
    return ops[op].call;
}

// Not const, because the two reads write into this command's own para and version; a caller must
// keep this same object to see what was read.
int LinkCommand::execute(int id)
{
    const float *v = values.data();
    // QByteArray keeps a terminating zero behind its data.
    const char *name = text.constData();
    // There is no default case, so compilers can warn when an Op has no call here.
    switch (op) {
    case Jog:
        return TQD2810_Jog_Single_Axis(id, axis, v[0], v[1], v[2], v[3], mode);
    case Home:
        return TQD2810_Home_Single_Axis(id, axis, v[0], v[1], v[2], mode);
    case Stop:
        return TQD2810_Stop_Single_Axis(id, axis, mode);
    case Pause:
        return TQD2810_Pause_Run(id, axis);
    case Resume:
        return TQD2810_Resume_Run(id, axis);
    case SetOutput:
        return TQD2810_Set_Output(id, axis, mode);
    case Line2:
        return TQD2810_Line_2Axis(id, axis, v[0], v[1], v[2], v[3], v[4]);
    case Line3:
        return TQD2810_Line_3Axis(id, axis, v[0], v[1], v[2], v[3], v[4], v[5]);
    case Arc2:
        return TQD2810_Arc_2Axis(id, axis, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], mode);
    case StartProgram:
        return TQD2810_Start_Auto_Run(id, name);
    case StopProgram:
        return TQD2810_Stop_Auto_Run(id);
    case DeleteProgram:
        return TQD2810_Delete_Script_File(id, name);
    case Download:
        return TQD2810_Download_File(id, name, mode);
    case GetPara:
        return TQD2810_Get_Device_Para(id, &para);
    case SetPara:
        return TQD2810_Set_Device_Para(id, &para);
    case GetVersion:
        return TQD2810_Get_Version_Info(id, &version);
    }
    // Reached only when op holds a number that is none of the enumerators; no library call is made
    // then.
    return TQD_ERR_BAD_ARGUMENT;
}
