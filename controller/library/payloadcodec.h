// Payloads of the link protocol as the library writes requests and reads
// replies (docs/protocol.md lists every layout). Pure functions without
// sockets, so tests and the fuzzer can drive the reply decoders directly.
#ifndef TQD_LIB_PAYLOADCODEC_H
#define TQD_LIB_PAYLOADCODEC_H

#include "tqd2810api.h"
#include "wire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tqd::lib {

using Payload = std::vector<uint8_t>;

Payload encodeHello();
Payload encodeJog(int axis, float position, float speed, float acc, float dec, int mode);
Payload encodeHome(int axis, float speed, float acc, float fall, int direction);
Payload encodeTwoInts(int a, int b); // stop (axis, mode), set-output (output, level)
Payload encodeOneInt(int a);         // pause, resume, check-axis-stop (axis)
Payload encodeLine2(int mask, float end1, float end2, float speed, float acc, float dec);
Payload encodeLine3(int mask, float x, float y, float z, float speed, float acc, float dec);
Payload encodeArc2(int mask, float end1, float end2, float centre1, float centre2, float radius, float speed,
                   float acc, float dec, int direction);
Payload encodePara(const device_para &para);
Payload encodeName(const std::string &name); // start-auto, delete-script
Payload encodeDownload(int kind, const std::string &name, const std::vector<uint8_t> &data);

// How a received frame stands to the request that waits for its reply.
enum class ReplyMatch {
    Answer,    // its reply: the status (and payload, when TQD_OK) is the result
    Late,      // the reply to an earlier request that timed out: skip it
    OutOfStep, // not a reply, another operation, or a positive status: drop the link
};
ReplyMatch matchReply(const wire::Header &request, const wire::Header &received);

// Reply decoders: TQD_OK with the record filled, or TQD_ERR_PROTOCOL (the out
// record is then untouched).
int decodeHello(const Payload &reply);
int decodeStatus(const Payload &reply, machine_status &out);
int decodePara(const Payload &reply, device_para &out);
int decodeVersion(const Payload &reply, version_info &out);
// 1 standing, 0 moving, or TQD_ERR_PROTOCOL.
int decodeAxisStopped(const Payload &reply);
// Replies that carry nothing must be empty.
int decodeEmpty(const Payload &reply);

} // namespace tqd::lib

#endif
