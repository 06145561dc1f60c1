// A scripted controller on a thread of its own, for link behaviour that the
// simulator cannot be asked for (replies that come late for one request only,
// a peer speaking another protocol version). It serves one connection at a
// time on a free loopback port; the script answers each request.
#ifndef FAKECONTROLLER_H
#define FAKECONTROLLER_H

#include "wire.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class FakeController {
public:
    // Called for each request; sends its reply (or none) through reply().
    using Script = std::function<void(FakeController &, const tqd::wire::Header &, const std::vector<uint8_t> &)>;

    ~FakeController()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    bool start(Script script)
    {
        m_script = std::move(script);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return false;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
        return true;
    }

    int port() const { return m_port; }

    void reply(const tqd::wire::Header &request, int32_t status, const std::vector<uint8_t> &payload,
               uint8_t version = tqd::wire::kProtocolVersion)
    {
        tqd::wire::Header h;
        h.kind = tqd::wire::Reply;
        h.op = request.op;
        h.seq = request.seq;
        h.status = status;
        std::vector<uint8_t> frame = tqd::wire::makeFrame(h, payload);
        frame[2] = version;
        ::send(m_client, frame.data(), frame.size(), MSG_NOSIGNAL);
    }

    // Ends the connection being served (from the script, on its thread).
    void hangUp()
    {
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            m_client = ::accept(m_listener, nullptr, nullptr);
            if (m_client < 0)
                continue;
            tqd::wire::FrameAssembler rx;
            uint8_t buf[4096];
            while (!m_stop) {
                pollfd c{m_client, POLLIN, 0};
                if (::poll(&c, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::recv(m_client, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                rx.feed(buf, static_cast<std::size_t>(n));
                tqd::wire::Header h;
                std::vector<uint8_t> payload;
                while (rx.next(h, payload))
                    m_script(*this, h, payload);
            }
            ::close(m_client);
            m_client = -1;
        }
    }

    Script m_script;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
};

#endif
