// The 20 exported operations. Each checks its arguments, finds the id's
// connection, exchanges one request and reply, and writes an out record only
// when the whole exchange succeeded.
#include "tqd2810api.h"

#include "deviceregistry.h"
#include "localfile.h"
#include "payloadcodec.h"
#include "wire.h"

#include <new>

#include <arpa/inet.h>

using namespace tqd::lib;
using tqd::wire::Op;

namespace {

// What one call may cost when the controller stops answering.
constexpr milliseconds kCallBudget{TQD_CALL_TIMEOUT_MS};

// A download's reply comes after the controller has stored the whole file, so
// its wait grows with the size: 0.5 s plus 1 ms per 2 KiB (about 1 s for the
// largest firmware image).
milliseconds downloadBudget(std::size_t bytes)
{
    // The division drops the remainder, so a file under 2048 bytes waits the bare 500 ms, while
    // 1048576 bytes give 500 + 512 = 1012 ms.
    return milliseconds(500 + static_cast<long long>(bytes / 2048));
}

// Keeps C++ exceptions (out of memory) from crossing the C boundary.
template <typename F>
int guarded(F &&body)
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return TQD_ERR_OUT_OF_MEMORY;
    } catch (...) {
        return TQD_ERR_PROTOCOL;
    }
}

int request(int id, Op op, const Payload &payload, Payload &reply, milliseconds budget = kCallBudget)
{
    // The id is looked up afresh for each request, so no caller keeps a link between two calls.
    const auto link = DeviceRegistry::instance().find(id);
    if (!link)
        return TQD_ERR_NOT_OPEN;
    return link->transact(op, payload, budget, reply);
}

// A request whose reply carries nothing but its status.
int command(int id, Op op, const Payload &payload, milliseconds budget = kCallBudget)
{
    return guarded([&]() -> int {
        Payload reply;
        const int rc = request(id, op, payload, reply, budget);
        // A successful status is not enough: a reply that carries unexpected bytes becomes
        // TQD_ERR_PROTOCOL, although the controller has already accepted the command by then.
        return rc == TQD_OK ? decodeEmpty(reply) : rc;
    });
}

// A request whose reply fills the record out, written only on success.
template <typename Record, typename Decode>
int query(int id, Op op, Record *out, Decode decode)
{
    // Tested before the exchange, so a null record costs no request.
    if (!out)
        return TQD_ERR_BAD_ARGUMENT;
    return guarded([&]() -> int {
        Payload reply;
        int rc = request(id, op, {}, reply);
        if (rc != TQD_OK)
            return rc;
        // Decoding goes into a local record because a decoder may refuse the reply; the caller's
        // record then still holds its earlier contents.
        Record record;
        rc = decode(reply, record);
        if (rc == TQD_OK)
            *out = record;
        return rc;
    });
}

// Copies and checks the name before anything is sent. The copy and the encoding can run out of
// memory outside the guard in command, so callers wrap this function in guarded themselves.
int namedCommand(int id, Op op, const char *name)
{
    std::string text;
    // boundedText fails both for null and for a text that is too long, so the return below looks
    // at the pointer again: null gives TQD_ERR_BAD_ARGUMENT, an empty or overlong name
    // TQD_ERR_BAD_NAME.
    if (!boundedText(name, TQD_MAX_NAME_BYTES, text) || checkProgramName(text) != TQD_OK)
        return name ? TQD_ERR_BAD_NAME : TQD_ERR_BAD_ARGUMENT;
    return command(id, op, encodeName(text));
}

} // namespace

extern "C" {

TQD2810_API int TQD2810_CALL TQD2810_Open_Device(int id, const char *ip, int port)
{
    return guarded([&]() -> int {
        std::string text;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The longest dotted address is 15 bytes; inet_pton accepts exactly
        // four decimal groups of 0..255 and nothing around them.
        if (!boundedText(ip, 15, text) || ::inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1)
            return TQD_ERR_BAD_ADDRESS;
        // The range has to be checked before the cast to 16 bits below, where 65536 would wrap to
        // 0 and 65616 to 80.
        if (port < 1 || port > 65535)
            return TQD_ERR_BAD_ADDRESS;
        address.sin_port = htons(static_cast<uint16_t>(port));

        DeviceRegistry &registry = DeviceRegistry::instance();
        // An early answer that spares a connection attempt. It does not reserve the id, so two
        // threads opening the same id can both get past it; the insert further down decides
        // between them.
        if (registry.find(id))
            return TQD_ERR_ALREADY_OPEN;
        auto link = std::make_shared<LinkConnection>(address);
        // The link is connected and greeted before it is registered, so other calls cannot find it
        // half open, and a failed open leaves no entry behind.
        const int rc = link->open();
        if (rc != TQD_OK)
            return rc;
        if (!registry.insert(id, link)) { // opened meanwhile by another thread
            // Only the connection made here is closed; the one the other thread registered stays
            // in use.
            link->close();
            return TQD_ERR_ALREADY_OPEN;
        }
        return TQD_OK;
    });
}

TQD2810_API int TQD2810_CALL TQD2810_Close_Device(int id)
{
    // Taking the link out of the registry comes before closing it, so the id is given up first.
    // The close then joins the reconnect thread and lets calls under way finish, which means this
    // call can wait for them.
    const auto link = DeviceRegistry::instance().take(id);
    if (!link)
        return TQD_ERR_NOT_OPEN;
    link->close();
    return TQD_OK;
}

TQD2810_API int TQD2810_CALL TQD2810_Get_Machine_Status(int id, machine_status *status)
{
    const int rc = query(id, Op::GetStatus, status, decodeStatus);
    // Success is 1 here, unlike the other record queries, which answer TQD_OK. Error codes pass
    // through unchanged.
    return rc == TQD_OK ? 1 : rc;
}

TQD2810_API int TQD2810_CALL TQD2810_Get_Device_Para(int id, device_para *para)
{
    return query(id, Op::GetPara, para, decodePara);
}

TQD2810_API int TQD2810_CALL TQD2810_Set_Device_Para(int id, const device_para *para)
{
    if (!para)
        return TQD_ERR_BAD_ARGUMENT;
    // The values are not checked on this side; if the controller refuses them, its negative status
    // is the result.
    return command(id, Op::SetPara, encodePara(*para));
}

TQD2810_API int TQD2810_CALL TQD2810_Get_Version_Info(int id, version_info *info)
{
    return query(id, Op::GetVersion, info, decodeVersion);
}

TQD2810_API int TQD2810_CALL TQD2810_Jog_Single_Axis(int id, int axis, float position, float speed,
                                                     float acceleration, float deceleration, int mode)
{
    // Axis, mode and motion values go out as given, without a local range check. TQD_OK means that
    // the controller accepted the request with an empty reply.
    return command(id, Op::Jog, encodeJog(axis, position, speed, acceleration, deceleration, mode));
}

TQD2810_API int TQD2810_CALL TQD2810_Home_Single_Axis(int id, int axis, float speed, float acceleration,
                                                      float fall, int direction)
{
    return command(id, Op::Home, encodeHome(axis, speed, acceleration, fall, direction));
}

TQD2810_API int TQD2810_CALL TQD2810_Stop_Single_Axis(int id, int axis, int mode)
{
    // Shares its two-integer payload with Set_Output. Only the op tells the two apart, so the
    // order of the arguments is part of the protocol.
    return command(id, Op::Stop, encodeTwoInts(axis, mode));
}

TQD2810_API int TQD2810_CALL TQD2810_Pause_Run(int id, int axis)
{
    return command(id, Op::Pause, encodeOneInt(axis));
}

TQD2810_API int TQD2810_CALL TQD2810_Resume_Run(int id, int axis)
{
    return command(id, Op::Resume, encodeOneInt(axis));
}

TQD2810_API int TQD2810_CALL TQD2810_Set_Output(int id, int output, int level)
{
    return command(id, Op::SetOutput, encodeTwoInts(output, level));
}

TQD2810_API int TQD2810_CALL TQD2810_Line_2Axis(int id, int axisMask, float end1, float end2, float speed,
                                                float acceleration, float deceleration)
{
    return command(id, Op::Line2, encodeLine2(axisMask, end1, end2, speed, acceleration, deceleration));
}

TQD2810_API int TQD2810_CALL TQD2810_Line_3Axis(int id, int axisMask, float endX, float endY, float endZ,
                                                float speed, float acceleration, float deceleration)
{
    return command(id, Op::Line3, encodeLine3(axisMask, endX, endY, endZ, speed, acceleration, deceleration));
}

TQD2810_API int TQD2810_CALL TQD2810_Arc_2Axis(int id, int axisMask, float end1, float end2, float centre1,
                                               float centre2, float radius, float speed, float acceleration,
                                               float deceleration, int direction)
{
    return command(id, Op::Arc2,
                   encodeArc2(axisMask, end1, end2, centre1, centre2, radius, speed, acceleration, deceleration,
                              direction));
}

TQD2810_API int TQD2810_CALL TQD2810_Download_File(int id, const char *path, int kind)
{
    return guarded([&]() -> int {
        std::string localPath;
        // The cheap checks come first: pointer, kind and id are settled before the file system is
        // touched.
        if (!path)
            return TQD_ERR_BAD_ARGUMENT;
        if (kind != TQD_FILE_FIRMWARE && kind != TQD_FILE_PROGRAM)
            return TQD_ERR_BAD_KIND;
        // Spares reading a file for an id that is not open. The link found here is not kept;
        // request looks the id up again after the read, since it may have been closed in the
        // meantime.
        if (!DeviceRegistry::instance().find(id))
            return TQD_ERR_NOT_OPEN;
        if (!boundedText(path, kMaxPathBytes, localPath) || localPath.empty())
            return TQD_ERR_FILE_UNREADABLE;

        // A program is stored under the file's name; a firmware image has none.
        std::string name;
        if (kind == TQD_FILE_PROGRAM) {
            // Both separators count, so "C:\jobs\part1.txt" is stored as "part1.txt". A path that
            // ends in a separator leaves an empty name, which is refused.
            name = baseName(localPath);
            if (checkProgramName(name) != TQD_OK)
                return TQD_ERR_BAD_NAME;
        }
        // The limit depends on the kind and is enforced before the content is read, so an
        // oversized file is not loaded into memory.
        const std::size_t limit = kind == TQD_FILE_PROGRAM ? TQD_MAX_PROGRAM_BYTES : TQD_MAX_FIRMWARE_BYTES;
        std::vector<uint8_t> data;
        const int rc = readLocalFile(localPath, limit, data);
        if (rc != TQD_OK)
            return rc;
        // The waiting time follows the size of the file's data, not of the whole payload. The name
        // stays empty for a firmware image but is still encoded, so both kinds have the same
        // layout.
        return command(id, Op::Download, encodeDownload(kind, name, data), downloadBudget(data.size()));
    });
}

TQD2810_API int TQD2810_CALL TQD2810_Start_Auto_Run(int id, const char *name)
{
    // The outer guard covers the copying and encoding of the name, which happen before command
    // sets up its own.
    return guarded([&]() -> int { return namedCommand(id, Op::StartAuto, name); });
}

TQD2810_API int TQD2810_CALL TQD2810_Stop_Auto_Run(int id)
{
    // The request has no arguments: the op alone carries the meaning, and the reply must be empty
    // too.
    return command(id, Op::StopAuto, {});
}

TQD2810_API int TQD2810_CALL TQD2810_Delete_Script_File(int id, const char *name)
{
    return guarded([&]() -> int { return namedCommand(id, Op::DeleteScript, name); });
}

TQD2810_API int TQD2810_CALL TQD2810_Check_Axis_Is_Stop(int id, int axis)
{
    return guarded([&]() -> int {
        Payload reply;
        const int rc = request(id, Op::CheckAxisStop, encodeOneInt(axis), reply);
        // The result doubles as the answer: on success it is the 0 or 1 the controller sent, so a
        // return equal to TQD_OK is a reading here and not a mere acknowledgement.
        return rc == TQD_OK ? decodeAxisStopped(reply) : rc;
    });
}

} // extern "C"
