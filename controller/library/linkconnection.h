// One TCP connection to one controller, owned by one open id. It serialises
// the calls made on it (the controller object may poll from a worker thread
// while the user-interface thread sends commands), bounds every call by a
// deadline and matches replies to requests by sequence number.
//
// A call that gets no answer in time marks the link as stalled; a call that
// finds the connection closed or out of step marks it as lost. Either way the
// connection is dropped, every later call fails at once (TQD_ERR_STALLED or
// TQD_ERR_LINK_LOST) and a worker thread of the link connects and greets the
// controller again in the background, at most once a second, until it
// answers. No caller ever waits for a reconnect.
#ifndef TQD_LIB_LINKCONNECTION_H
#define TQD_LIB_LINKCONNECTION_H

#include "callgate.h"
#include "deadline.h"
#include "socketio.h"
#include "wire.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>

namespace tqd::lib {

class LinkConnection {
public:
    // Whole open: connect plus greeting.
    static constexpr milliseconds kOpenBudget{1400};
    static constexpr milliseconds kOpenConnectBudget{1000};
    // A background reconnect attempt (connect plus greeting, and the connect
    // step alone), and the least time between the starts of two attempts.
    static constexpr milliseconds kReconnectBudget{900};
    static constexpr milliseconds kReconnectConnectBudget{500};
    static constexpr milliseconds kReconnectInterval{1000};

    explicit LinkConnection(const sockaddr_in &address);
    ~LinkConnection();
    LinkConnection(const LinkConnection &) = delete;
    LinkConnection &operator=(const LinkConnection &) = delete;

    // Connects and greets the controller. TQD_OK or a TQD_ERR_* code.
    int open();

    // Sends one request and waits for its reply until budget has passed.
    // Returns the controller's status (TQD_OK or its negative code) with the
    // reply payload, or a local TQD_ERR_* code (timeout, stalled, link lost,
    // ...). While the link is down it returns at once.
    int transact(wire::Op op, const std::vector<uint8_t> &payload, milliseconds budget,
                 std::vector<uint8_t> &reply);

    // Stops the background reconnect (its thread is joined) and ends the
    // connection for good; later calls answer TQD_ERR_NOT_OPEN.
    void close();

private:
    // The socket of one connection with its receive buffer and numbering.
    struct Channel {
        int fd = -1;
        uint16_t seq = 0;
        wire::FrameAssembler rx;
    };

    // TQD_OK, or the code a failed open returns. On failure the channel's
    // socket is closed; connectFailed tells whether the connect step failed.
    int connectAndGreet(Channel &channel, const Deadline &connectDeadline, const Deadline &deadline, int cancelFd,
                        bool &connectFailed);
    // One request and its reply on channel. downAs is TQD_OK when the
    // channel can go on, else the code the link goes down with (the caller
    // drops the channel).
    static int exchange(Channel &channel, wire::Op op, const std::vector<uint8_t> &payload, const Deadline &deadline,
                        std::vector<uint8_t> &reply, int cancelFd, int &downAs);
    static void drop(Channel &channel);

    // With the gate held: drops the live channel, makes later calls fail
    // with code and wakes the reconnect worker (starting it the first time).
    void goDown(int code);
    void reconnectLoop();
    void stopWorker();

    const sockaddr_in address_;
    CallGate gate_;
    Channel live_; // used only with the gate held
    // TQD_OK while the link is up; else what every call answers at once.
    std::atomic<int> downCode_{0};

    // The background reconnect; these members are guarded by workerMutex_.
    std::mutex workerMutex_;
    std::condition_variable workerWake_;
    std::thread worker_;
    bool reconnectWanted_ = false;
    bool stopping_ = false;
    Clock::time_point lastAttempt_{};
    CancelSignal cancel_;
};

} // namespace tqd::lib

#endif
