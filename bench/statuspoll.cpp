// Status poll round trip: TQD2810_Get_Machine_Status against a simulator,
// next to a raw loopback TCP request/response of the same sizes (a 16-byte
// request, a 16 + 660-byte reply) between two plain blocking sockets.
// Goal: the poll costs at most twice the raw round trip.
//
//   bench_status_poll [rounds]
#include "tqd2810library.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRequestBytes = 16;
constexpr std::size_t kReplyBytes = 16 + sizeof(machine_status);

struct Stats {
    double medianUs = 0;
    double meanUs = 0;
    double p99Us = 0;
};

Stats summarise(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    Stats s;
    s.medianUs = us[us.size() / 2];
    s.p99Us = us[us.size() * 99 / 100];
    for (const double v : us)
        s.meanUs += v;
    s.meanUs /= double(us.size());
    return s;
}

template <typename F>
std::vector<double> measure(int rounds, F &&roundTrip)
{
    for (int i = 0; i < rounds / 10; ++i) // warm up
        roundTrip();
    std::vector<double> us;
    us.reserve(std::size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        if (!roundTrip()) {
            std::fprintf(stderr, "round trip %d failed\n", i);
            std::exit(1);
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return us;
}

bool readExactly(int fd, char *buf, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, buf + got, n - got, 0);
        if (r <= 0)
            return false;
        got += std::size_t(r);
    }
    return true;
}

void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// The raw pair: a server thread answering every 16-byte request with the
// reply's bytes, and a client socket.
class RawLoopback {
public:
    bool start()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(listener_, 1) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return false;
        server_ = std::thread([this] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            noDelay(fd);
            char request[kRequestBytes];
            std::vector<char> reply(kReplyBytes, 'r');
            while (readExactly(fd, request, sizeof request))
                if (::send(fd, reply.data(), reply.size(), 0) != ssize_t(reply.size()))
                    break;
            ::close(fd);
        });
        client_ = ::socket(AF_INET, SOCK_STREAM, 0);
        noDelay(client_);
        return ::connect(client_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }

    bool roundTrip()
    {
        char request[kRequestBytes] = {'T', 'Q', 1};
        char reply[kReplyBytes];
        return ::send(client_, request, sizeof request, 0) == ssize_t(sizeof request)
               && readExactly(client_, reply, sizeof reply);
    }

    ~RawLoopback()
    {
        ::close(client_);
        if (server_.joinable())
            server_.join();
        ::close(listener_);
    }

private:
    int listener_ = -1;
    int client_ = -1;
    std::thread server_;
};

void print(const char *what, const Stats &s)
{
    std::printf("%-28s median %8.1f us   mean %8.1f us   p99 %8.1f us\n", what, s.medianUs, s.meanUs, s.p99Us);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(100, atoi(argv[1])) : 5000;

    QTemporaryDir state;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(TQD_SIM_PATH), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                             QStringLiteral("--state"), state.path()});
    QByteArray output;
    const QRegularExpression listening(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    int port = 0;
    while (port == 0 && sim.waitForReadyRead(5000)) {
        output += sim.readAll();
        const auto m = listening.match(QString::fromLatin1(output));
        if (m.hasMatch())
            port = m.captured(1).toInt();
    }
    if (port == 0 || TQD2810_Open_Device(0, "127.0.0.1", port) != TQD_OK) {
        std::fprintf(stderr, "could not start and open the simulator\n");
        return 1;
    }

    const Stats poll = summarise(measure(rounds, [] {
        machine_status status;
        return TQD2810_Get_Machine_Status(0, &status) == 1;
    }));
    TQD2810_Close_Device(0);
    sim.kill();
    sim.waitForFinished(3000);

    RawLoopback raw;
    if (!raw.start()) {
        std::fprintf(stderr, "could not set up the raw loopback pair\n");
        return 1;
    }
    const Stats rawStats = summarise(measure(rounds, [&raw] { return raw.roundTrip(); }));

    std::printf("%d round trips each, %zu-byte request, %zu-byte reply\n", rounds, kRequestBytes, kReplyBytes);
    print("TQD2810_Get_Machine_Status", poll);
    print("raw loopback TCP", rawStats);
    const double ratio = poll.medianUs / rawStats.medianUs;
    std::printf("ratio (median)  %.2f   ratio (mean)  %.2f   goal: at most 2.00 -> %s\n", ratio,
                poll.meanUs / rawStats.meanUs, ratio <= 2.0 ? "met" : "NOT met");
    return 0;
}
