// One TCP connection to one controller, owned by one open id. It serialises
// the calls made on it (the controller object may poll from a worker thread
// while the user-interface thread sends commands), bounds every call by a
// deadline, matches replies to requests by sequence number, and after a link
// loss reconnects by itself from within a later call, at most once a second.
#ifndef TQD_LIB_LINKCONNECTION_H
#define TQD_LIB_LINKCONNECTION_H

#include "callgate.h"
#include "deadline.h"
#include "wire.h"

#include <cstdint>
#include <vector>

#include <netinet/in.h>

namespace tqd::lib {

class LinkConnection {
public:
    // Whole open: connect plus greeting.
    static constexpr milliseconds kOpenBudget{1400};
    static constexpr milliseconds kOpenConnectBudget{1000};
    // A reconnect attempt inside a call, and the pause between attempts.
    static constexpr milliseconds kReconnectConnectBudget{60};
    static constexpr milliseconds kReconnectInterval{1000};

    explicit LinkConnection(const sockaddr_in &address);
    ~LinkConnection();
    LinkConnection(const LinkConnection &) = delete;
    LinkConnection &operator=(const LinkConnection &) = delete;

    // Connects and greets the controller. TQD_OK or a TQD_ERR_* code.
    int open();

    // Sends one request and waits for its reply until budget has passed.
    // Returns the controller's status (TQD_OK or its negative code) with the
    // reply payload, or a local TQD_ERR_* code (timeout, link lost, ...).
    int transact(wire::Op op, const std::vector<uint8_t> &payload, milliseconds budget,
                 std::vector<uint8_t> &reply);

    // Ends the connection for good; later calls answer TQD_ERR_NOT_OPEN.
    void close();

private:
    int connectAndGreet(const Deadline &connectDeadline, const Deadline &deadline);
    int exchange(wire::Op op, const std::vector<uint8_t> &payload, const Deadline &deadline,
                 std::vector<uint8_t> &reply);
    void dropLink();

    const sockaddr_in address_;
    CallGate gate_;
    int fd_ = -1;
    bool closed_ = false;
    uint16_t seq_ = 0;
    wire::FrameAssembler rx_;
    Clock::time_point lastConnectAttempt_{};
};

} // namespace tqd::lib

#endif
