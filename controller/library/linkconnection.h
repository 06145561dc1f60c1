// One TCP connection to one controller, owned by one open id. Several
// threads may call on it at once: each request goes out as soon as the
// frame before it has left (it never waits for an earlier call's reply), and
// each call waits only for the reply that carries its own sequence number.
// The controller answers in order, so a thread that sends a program stop and
// three axis stops from four threads has all four on the wire within the
// time it takes to write them. Every call is bounded by its own deadline.
//
// A call whose reply does not come in time gives up. When it was the oldest
// request still waiting, the controller has stopped answering: the link is
// marked as stalled. A later call that gives up while an older one still
// waits (a poll behind a long download) leaves the link up and its late
// reply is skipped. A connection that closes or falls out of step marks the
// link as lost. Either way the connection is dropped, every call waiting on
// it and every later call fails at once (TQD_ERR_STALLED or
// TQD_ERR_LINK_LOST), and a worker thread of the link connects and greets the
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
#include <memory>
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

    // Stops the background reconnect (its thread is joined), lets the calls
    // under way finish and ends the connection for good; later calls answer
    // TQD_ERR_NOT_OPEN.
    void close();

private:
    // A call whose request went out and whose reply it waits for. It lives
    // on the caller's stack; the channel lists it while it waits.
    struct Waiting {
        uint16_t seq = 0;
        uint16_t op = 0;
        bool answered = false;
        int status = 0;
        std::vector<uint8_t> reply;
    };

    // The socket of one connection with its numbering, its receive buffer
    // and the calls waiting on it. Shared by the calls that use it, so a
    // connection dropped while calls still wait on it stays a valid socket
    // (shut down, not closed) until the last of them has left.
    struct Channel {
        explicit Channel(int socket) : fd(socket) {}
        ~Channel() { closeSocket(fd); }
        Channel(const Channel &) = delete;
        Channel &operator=(const Channel &) = delete;

        const int fd;
        // Frames go out one at a time, each whole.
        CallGate sendGate;
        // Touched only by the caller that reads (`reading`).
        wire::FrameAssembler rx;
        // The rest is guarded by LinkConnection::mutex_.
        uint16_t seq = 0;
        std::vector<Waiting *> waiting; // in the order the requests went out
        bool reading = false;
        bool down = false;
        int downCode = 0; // what the calls that find it down answer
        int users = 0; // calls between taking the channel and returning
    };

    // TQD_OK with the greeted channel, or the code a failed open returns;
    // connectFailed tells whether the connect step failed.
    int connectAndGreet(std::shared_ptr<Channel> &channel, const Deadline &connectDeadline,
                        const Deadline &deadline, int cancelFd, bool &connectFailed);
    // Sends one request on channel and waits for its reply (in `waiting`),
    // beside whatever other calls use the channel; the greeting of a fresh
    // channel too. Every socket step also ends when cancelFd turns readable.
    int call(const std::shared_ptr<Channel> &channel, wire::Op op, const std::vector<uint8_t> &payload,
             const Deadline &deadline, Waiting &waiting, int cancelFd);
    // Reads once from the socket and hands each complete reply to its
    // caller. Called with the lock held and `reading` taken; returns with
    // the lock held.
    void readReplies(std::unique_lock<std::mutex> &lock, const std::shared_ptr<Channel> &channel,
                     const Deadline &deadline, int cancelFd);
    // With the lock held: ends channel if it is still the live one. The
    // calls waiting on it fail with failWith (the code itself when 0), later
    // calls with code, and the reconnect worker wakes (started the first time).
    // With the lock held: hands each complete reply in the receive buffer
    // to the call that waits for it.
    void dispatchReplies(const std::shared_ptr<Channel> &channel);
    void goDown(const std::shared_ptr<Channel> &channel, int code, int failWith = 0);
    void reconnectLoop();
    void stopWorker();
    static void forget(Channel &channel, const Waiting &waiting);

    const sockaddr_in address_;

    std::mutex mutex_;
    std::condition_variable changed_; // a reply came, a reader left, the link went down
    std::shared_ptr<Channel> live_;
    // TQD_OK while the link is up; else what every call answers at once.
    std::atomic<int> downCode_{0};

    // The background reconnect, guarded by mutex_.
    std::condition_variable workerWake_;
    std::thread worker_;
    bool reconnectWanted_ = false;
    bool stopping_ = false;
    bool closed_ = false; // close() ran: the link stays down for good
    Clock::time_point lastAttempt_{};
    CancelSignal cancel_;
};

} // namespace tqd::lib

#endif
