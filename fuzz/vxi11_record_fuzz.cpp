// Raw bytes from a network client into the VXI-11 server: record marks, RPC call headers,
// argument records and the procedures behind them, exactly as a TCP connection or a UDP
// datagram brings them. The first input byte chooses the transport; the rest is sent as is.
//
// The server runs on the fuzzing thread, one dispatch round at a time, on loopback ports
// without the portmapper. It is never destroyed: ending it would also withdraw the portmapper
// entries of an instrument running beside the fuzzer. Its clock moves a minute per input, so
// links left over UDP are given up when the table fills.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "tests/plugins/scpi/vxi11/vxi11_test_commands.h"

namespace {

// Dispatch rounds an input may take before it counts as stuck.
constexpr int kMaxRounds = 5000;

Vxi11Server* g_server = nullptr;
osc::FakeClock* g_clock = nullptr;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Takes what the server answered; false once the server has closed the connection.
bool drain(int fd) {
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// A connection to the server. Every input closes its connection first, so each one leaves a
// local port in TIME_WAIT for a minute: thousands of inputs a second use up the host's port
// range, and connect then fails with EADDRNOTAVAIL until ports come free. That is the host's
// limit, not the server's: wait for a port (a few seconds at most) instead of counting it as a
// crash.
int connect_to(Vxi11Server* s) {
    const sockaddr_in a = loopback(s->tcp_port());
    for (int tries = 0; tries < 500; ++tries) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            abort();
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
            return fd;
        const int why = errno;
        close(fd);
        if (why != EADDRNOTAVAIL)
            abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    abort();
}

void over_tcp(Vxi11Server* s, const std::uint8_t* data, std::size_t size) {
    const int fd = connect_to(s);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::size_t sent = 0;
    bool open = true;
    for (int round = 0; open && round < kMaxRounds; ++round) {
        if (sent < size) {
            const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            if (sent == size)
                shutdown(fd, SHUT_WR);
        } else if (size == 0 && round == 0) {
            shutdown(fd, SHUT_WR);
        }
        s->serve_once(1);
        open = drain(fd);
    }
    // The server must have seen the end of the connection and let it go.
    if (open)
        abort();
    close(fd);
    s->serve_once(0);
}

void over_udp(Vxi11Server* s, const std::uint8_t* data, std::size_t size) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        abort();
    const sockaddr_in a = loopback(s->udp_port());
    sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    s->serve_once(1);
    drain(fd);
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxi11_test::register_test_commands();
    g_clock = new osc::FakeClock;
    osc::set_clock(g_clock);
    g_server = new Vxi11Server;
    if (!g_server->start(false))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Vxi11Server* s = g_server;
    g_clock->advance_ms(VXI11_UDP_LINK_IDLE_MS);
    vxi11_test::collected_blocks().clear();
    if (data[0] & 1)
        over_udp(s, data + 1, size - 1);
    else
        over_tcp(s, data + 1, size - 1);
    return 0;
}
