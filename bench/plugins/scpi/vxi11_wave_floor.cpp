// Bulk replies of the running program through a raw VXI-11 client, against the protocol's floor
// for the same reply: one RPC NULL call to the same server plus a plain loopback TCP transfer of
// the same bytes. Run by bench/remote_pictures.py: for the 25,000-point WORD waveform read
// (:WAVeform:DATA?, 50,013 bytes) once the program holds a 25,000-point record (CH1, RAW, WORD),
// and for the BMP screen picture (:DISPlay:DATA?).
//
// usage: vxi11_wave_floor [reads, default 50] [reply bytes, default 50013] [query, default
//        :WAV:DATA?] [pages, default 1]
//
// With pages, each timed read is that many queries and replies in a row: a deep record read as
// successive RAW pages (each reply of the given size), from the record's beginning.
//
// The core port comes from the portmapper of 127.0.0.1. Every buffer is allocated once, before
// timing: the raw client decodes each reply into its own 1 MiB buffer (1 MiB requests), and the
// TCP reference sends from and receives into fixed buffers on two threads of this process.
// A waveform read starts each time at the record's beginning (:WAV:STAR 0, untimed).
// Prints one line per row: "<row> <min> <median> <max>" in microseconds (first_read: the first
// timed read alone, the first look at the record), and "error <text>"
// when a reply of the program is not the full block: a definite-length block ("#", the digit
// count, the length) of the expected size, ending with CR LF.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vxi11_gen.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr std::uint32_t kRequest = 1u << 20;
constexpr long kEndReason = 4;

double us_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::micro>(clock_type::now() - t0).count();
}

void print_row(const char* name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        std::printf("%s none\n", name);
        return;
    }
    std::printf("%s %.1f %.1f %.1f\n", name, v.front(), v[v.size() / 2], v.back());
}

struct Link {
    CLIENT* clnt = nullptr;
    long lid = -1;
    std::vector<char> buf = std::vector<char>(kRequest);

    bool call(rpcproc_t proc, xdrproc_t xa, void* args, xdrproc_t xr, void* res) {
        timeval t{20, 0};
        return clnt_call(clnt, proc, xa, static_cast<char*>(args), xr, static_cast<char*>(res), t) == RPC_SUCCESS;
    }
    bool null_call() {
        return call(0, reinterpret_cast<xdrproc_t>(xdr_void), nullptr, reinterpret_cast<xdrproc_t>(xdr_void),
                    nullptr);
    }
    bool write(const char* text) {
        Device_WriteParms p{};
        p.lid = lid;
        p.io_timeout = 10000;
        p.flags = 8; // END
        p.data.data_len = static_cast<u_int>(std::strlen(text));
        p.data.data_val = const_cast<char*>(text);
        Device_WriteResp r{};
        return call(device_write, reinterpret_cast<xdrproc_t>(xdr_Device_WriteParms), &p,
                    reinterpret_cast<xdrproc_t>(xdr_Device_WriteResp), &r) &&
               r.error == 0;
    }
    // The whole reply (reads until END); its size, or -1. Keeps the reply's first bytes and its
    // last two for the block check.
    long read_all() {
        long total = 0;
        head.clear();
        tail[0] = tail[1] = 0;
        for (;;) {
            Device_ReadParms p{};
            p.lid = lid;
            p.requestSize = kRequest;
            p.io_timeout = 10000;
            Device_ReadResp r{};
            r.data.data_val = buf.data(); // decoded in place: no allocation per reply
            if (!call(device_read, reinterpret_cast<xdrproc_t>(xdr_Device_ReadParms), &p,
                      reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), &r) ||
                r.error != 0)
                return -1;
            const u_int n = r.data.data_len;
            for (u_int k = 0; k < n && head.size() < kHead; ++k)
                head.push_back(buf[k]);
            for (u_int k = n >= 2 ? n - 2 : 0; k < n; ++k) {
                tail[0] = tail[1];
                tail[1] = buf[k];
            }
            total += n;
            if (r.reason & kEndReason)
                return total;
        }
    }
    static constexpr std::size_t kHead = 16;
    std::string head;
    char tail[2] = {0, 0};
};

// Why a reply of `total` bytes (its first bytes `head`, its last two `tail`) is not the full
// definite-length block of `expected` bytes; empty when it is.
std::string block_fault(const std::string& head, const char* tail, long total, long expected) {
    char text[160];
    if (total != expected) {
        std::snprintf(text, sizeof text, "the reply has %ld bytes, not %ld", total, expected);
        return text;
    }
    if (head.size() < 2 || head[0] != '#' || head[1] < '1' || head[1] > '9')
        return "the reply is not a definite-length block";
    const std::size_t digits = static_cast<std::size_t>(head[1] - '0');
    if (head.size() < 2 + digits)
        return "the block's length is cut off";
    const long declared = std::atol(head.substr(2, digits).c_str());
    if (static_cast<long>(2 + digits) + declared + 2 != total) {
        std::snprintf(text, sizeof text, "the block declares %ld bytes in a reply of %ld", declared, total);
        return text;
    }
    if (tail[0] != '\r' || tail[1] != '\n')
        return "the block does not end with CR LF";
    return "";
}

// Microseconds per transfer of `size` bytes over loopback TCP: one request byte, then the bytes.
std::vector<double> tcp_transfers(std::size_t size, int reads) {
    std::vector<double> out;
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return out;
    std::thread server([listener, size] {
        int c = accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        const int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<char> payload(size, 'x');
        char q;
        while (recv(c, &q, 1, 0) == 1) {
            std::size_t sent = 0;
            while (sent < size) {
                const ssize_t n = send(c, payload.data() + sent, size - sent, 0);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
        }
        close(c);
    });
    int c = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        std::vector<char> in(kRequest);
        for (int i = 0; i < reads; ++i) {
            const auto t0 = clock_type::now();
            if (send(c, "q", 1, 0) != 1)
                break;
            std::size_t got = 0;
            while (got < size) {
                const ssize_t n = recv(c, in.data(), in.size(), 0);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            out.push_back(us_since(t0));
        }
    }
    close(c);
    server.join();
    close(listener);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const long expected = argc > 2 ? std::atol(argv[2]) : 50013;
    const std::string query = argc > 3 ? argv[3] : ":WAV:DATA?";
    const bool waveform = query.rfind(":WAV", 0) == 0;
    const int pages = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    sockaddr_in pm{};
    pm.sin_family = AF_INET;
    pm.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const u_short port = pmap_getport(&pm, DEVICE_CORE, DEVICE_CORE_VERSION, IPPROTO_TCP);
    if (port == 0) {
        std::printf("error no VXI-11 core port at the portmapper\n");
        return 1;
    }
    pm.sin_port = htons(port);
    int sock = RPC_ANYSOCK;
    Link link;
    link.clnt = clnttcp_create(&pm, DEVICE_CORE, DEVICE_CORE_VERSION, &sock, 0, 0);
    if (!link.clnt) {
        std::printf("error no connection to the core port %u\n", port);
        return 1;
    }
    Create_LinkParms cp{};
    cp.device = const_cast<char*>("inst0");
    Create_LinkResp cr{};
    if (!link.call(create_link, reinterpret_cast<xdrproc_t>(xdr_Create_LinkParms), &cp,
                   reinterpret_cast<xdrproc_t>(xdr_Create_LinkResp), &cr) ||
        cr.error != 0) {
        std::printf("error create_link refused\n");
        return 1;
    }
    link.lid = cr.lid;

    std::vector<double> nulls, waves;
    for (int i = 0; i < reads; ++i) {
        const auto t0 = clock_type::now();
        if (!link.null_call())
            break;
        nulls.push_back(us_since(t0));
    }
    for (int i = 0; i < reads; ++i) {
        // A raw read walks on through the record: each one starts again at its beginning.
        if (waveform && !link.write(":WAV:STAR 0")) {
            std::printf("error :WAV:STAR 0 refused\n");
            break;
        }
        const auto t0 = clock_type::now();
        std::string fault;
        for (int page = 0; page < pages && fault.empty(); ++page) {
            const long got = link.write(query.c_str()) ? link.read_all() : -1;
            fault = block_fault(link.head, link.tail, got, expected);
        }
        const double us = us_since(t0);
        if (!fault.empty()) {
            std::printf("error %s: %s\n", query.c_str(), fault.c_str());
            break;
        }
        waves.push_back(us);
    }
    Device_Error de{};
    link.call(destroy_link, reinterpret_cast<xdrproc_t>(xdr_Device_Link), &link.lid,
              reinterpret_cast<xdrproc_t>(xdr_Device_Error), &de);
    clnt_destroy(link.clnt);

    print_row("null", nulls);
    print_row("raw_read", waves);
    // The first read alone: the first look at a record the program has just taken.
    print_row("first_read", std::vector<double>(waves.begin(), waves.begin() + std::min<std::size_t>(1, waves.size())));
    print_row("tcp", tcp_transfers(static_cast<std::size_t>(expected), reads));
    return waves.size() == static_cast<std::size_t>(reads) ? 0 : 1;
}
