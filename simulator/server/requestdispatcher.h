// Turns one request payload into a call of the simulated controller and its
// reply payload. It knows nothing of sockets, so tests and the fuzzer drive
// it with plain byte vectors.
//
// Every payload length and field is checked before use: a payload that does
// not match its operation's layout gets TQD_ERR_PROTOCOL, an unknown
// operation TQD_ERR_UNKNOWN_OPERATION, a float that is not finite
// TQD_ERR_BAD_ARGUMENT; the controller is not called for any of them.
#ifndef SIM_REQUESTDISPATCHER_H
#define SIM_REQUESTDISPATCHER_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

class ControllerCore;

struct Reply {
    int32_t status = 0;
    std::vector<uint8_t> payload;
};

class RequestDispatcher {
public:
    explicit RequestDispatcher(ControllerCore &core);

    // Answers op with code (a negative TQD_ERR_* value or any negative
    // number) instead of carrying it out.
    void refuse(uint16_t op, int32_t code);

    // Receives the log line of every well-formed request except get-status
    // and hello, before the controller carries it out.
    void setRequestLogger(std::function<void(const std::string &)> logger);

    Reply handle(uint16_t op, const std::vector<uint8_t> &payload);

    // Requests handled so far per operation code, unknown codes included.
    const std::map<uint16_t, uint64_t> &counts() const { return counts_; }

private:
    // A request whose payload has been read: admit() ends its decoding.
    struct Decoded;
    using Handler = Reply (RequestDispatcher::*)(Decoded &);

    static Handler handlerOf(uint16_t op);
    // True when the payload was read exactly and the request may be carried
    // out; otherwise reply holds the answer (malformed or refused). Logs a
    // well-formed request unless it is a status poll or a greeting.
    bool admit(Decoded &request, const std::string &logLine, Reply &reply);

    Reply hello(Decoded &request);
    Reply getStatus(Decoded &request);
    Reply getPara(Decoded &request);
    Reply setPara(Decoded &request);
    Reply getVersion(Decoded &request);
    Reply jog(Decoded &request);
    Reply home(Decoded &request);
    Reply stop(Decoded &request);
    Reply pauseOrResume(Decoded &request);
    Reply setOutput(Decoded &request);
    Reply line2(Decoded &request);
    Reply line3(Decoded &request);
    Reply arc2(Decoded &request);
    Reply download(Decoded &request);
    Reply startOrDelete(Decoded &request);
    Reply stopAuto(Decoded &request);
    Reply checkAxisStop(Decoded &request);

    ControllerCore &core_;
    std::map<uint16_t, int32_t> refusals_;
    std::map<uint16_t, uint64_t> counts_;
    std::function<void(const std::string &)> logger_;
};

} // namespace sim

#endif
