// Status poll round trip: TQD2810_Get_Machine_Status against a simulator,
// next to a raw loopback TCP request/response of the same sizes (a 16-byte
// request, a 16 + 660-byte reply) between two plain blocking sockets of two
// processes.
// Goal: the poll costs at most twice the raw round trip.
//
//   bench_status_poll [rounds]
#include "tqd2810api.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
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

using RoundTrip = std::function<bool()>;

// Times both round trips in alternating batches, so that both meet the same
// load of the machine (other processes come and go while it runs).
void measure(int rounds, const RoundTrip &first, const RoundTrip &second, std::vector<double> &firstUs,
             std::vector<double> &secondUs)
{
    constexpr int kBatch = 50;
    const auto timeBatch = [](const RoundTrip &roundTrip, int n, std::vector<double> *out) {
        for (int i = 0; i < n; ++i) {
            const auto t0 = Clock::now();
            if (!roundTrip()) {
                std::fprintf(stderr, "a round trip failed\n");
                std::exit(1);
            }
            if (out)
                out->push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    };
    timeBatch(first, rounds / 10, nullptr); // warm up
    timeBatch(second, rounds / 10, nullptr);
    for (int done = 0; done < rounds; done += kBatch) {
        timeBatch(first, kBatch, &firstUs);
        timeBatch(second, kBatch, &secondUs);
    }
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

// The raw pair: a server process answering every 16-byte request with the
// reply's bytes, and a client socket. The server is a process of its own,
// like the simulator: a server thread in the benchmark's process would save
// the switch of address space on every wake-up, which the poll cannot.
class RawLoopback {
public:
    bool start()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return false;
        const std::vector<char> reply(kReplyBytes, 'r');
        server_ = ::fork();
        if (server_ == 0) {
            const int fd = ::accept(listener, nullptr, nullptr);
            noDelay(fd);
            char request[kRequestBytes];
            while (readExactly(fd, request, sizeof request))
                if (::send(fd, reply.data(), reply.size(), 0) != ssize_t(reply.size()))
                    break;
            ::_exit(0);
        }
        ::close(listener);
        if (server_ < 0)
            return false;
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
        ::close(client_); // the server sees the end of the stream and exits
        if (server_ > 0)
            ::waitpid(server_, nullptr, 0);
    }

private:
    int client_ = -1;
    pid_t server_ = -1;
};

void print(const char *what, const Stats &s)
{
    std::printf("%-28s median %8.1f us   mean %8.1f us   p99 %8.1f us\n", what, s.medianUs, s.meanUs, s.p99Us);
}

} // namespace

int main(int argc, char *argv[])
{
    // Fork the raw server while the process still has a single thread.
    RawLoopback raw;
    if (!raw.start()) {
        std::fprintf(stderr, "could not set up the raw loopback pair\n");
        return 1;
    }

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

    std::vector<double> pollUs, rawUs;
    measure(
        rounds,
        [] {
            machine_status status;
            return TQD2810_Get_Machine_Status(0, &status) == 1;
        },
        [&raw] { return raw.roundTrip(); }, pollUs, rawUs);
    TQD2810_Close_Device(0);
    sim.kill();
    sim.waitForFinished(3000);
    const Stats poll = summarise(pollUs);
    const Stats rawStats = summarise(rawUs);

    std::printf("%d round trips each, %zu-byte request, %zu-byte reply\n", rounds, kRequestBytes, kReplyBytes);
    print("TQD2810_Get_Machine_Status", poll);
    print("raw loopback TCP", rawStats);
    const double ratio = poll.medianUs / rawStats.medianUs;
    std::printf("ratio (median)  %.2f   ratio (mean)  %.2f   goal: at most 2.00 -> %s\n", ratio,
                poll.meanUs / rawStats.meanUs, ratio <= 2.0 ? "met" : "NOT met");
    return 0;
}
