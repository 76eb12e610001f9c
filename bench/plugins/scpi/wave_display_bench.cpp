// Bulk replies over VXI-11 against the same bytes over a bare loopback TCP socket: a
// 25,000-point WORD waveform block (:WAVeform:DATA?, 50,013 bytes) and the BMP screen picture
// (:DISPlay:DATA?, 1,843,267 bytes). Each transfer reports MB/s; the VXI-11 rows also report
// their speed as a fraction of the bare socket's for the same reply ("of_tcp"). VXI-11 rows read
// with the link's advertised request size (argument 0), with 1 KiB requests (what a client that
// sizes its reads by a 1,024-byte advertisement asks) or with 1 MiB requests.
//
// The VXI-11 rows also report their time per reply as a multiple of the protocol's floor
// ("x_floor"): one RPC null call to the same server plus the bare socket's transfer of the same
// bytes.
//
// The bare-socket and null-call rows run first (registration order) so that the VXI-11 rows can
// compare.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_display.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"
#include "plugins/capture/screen_capture.h"
#include "tests/support/sim_core_board.h"
#include "bench/plugins/scpi/vxi11_bench_server.h"
#include "tests/plugins/scpi/vxi11/vxi11_test_client.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr std::size_t kWaveReply = 11 + 25000 * 2 + 2;
constexpr std::size_t kBmpReply = 11 + 1843254 + 2;

bool bench_frame(std::uint32_t* frame) {
    std::fill_n(frame, static_cast<std::size_t>(kWaveWinW) * kWaveWinH, 0xFF203040u);
    return true;
}

// CH1 on with a 25,000-sample record behind a full-width screen window, a waveform frame for
// the picture, and the groups registered.
void prepare_instrument() {
    osc::test::sim_core_board();
    YControl* y = get_y_controller();
    for (int ch = 0; ch < 8; ++ch)
        y->get_model(ch)->set_active(ch == 0, false);
    AcquireModel* m = get_acquire_controller()->get_model(0);
    AcqTimebaseRecord& r = m->record(false);
    r.disp_info = DATA_ZOOM_INFO{};
    r.disp_info.Right = r.disp_info.FromRight = 25000;
    r.disp_info.SampleTime = 1000;
    for (int i = 0; i < AcquireModel::kWaveBufferPoints; ++i)
        r.wave_buffer[static_cast<std::size_t>(i)] = static_cast<float>(2048 + (i * 37) % 1000);
    m->data.volt_per_div = 1000;
    m->data.probe = 1;
    set_capture_wave_frame_source(bench_frame);
    scpi_cmd_special_register();
    scpi_cmd_display_register();
    scpi_cmd_waveform_register();
}

BenchVxi11Server& server() {
    static BenchVxi11Server s(&prepare_instrument);
    return s;
}

// Bytes per second of the bare socket for each reply size, for the VXI-11 rows.
std::map<std::size_t, double>& tcp_rates() {
    static std::map<std::size_t, double> r;
    return r;
}

// Bytes per second of the timed transfers; reports MB/s.
double report(benchmark::State& state, std::size_t bytes, clock_type::duration spent) {
    const double seconds = std::chrono::duration<double>(spent).count();
    const double rate = seconds > 0 ? static_cast<double>(bytes) * static_cast<double>(state.iterations()) / seconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["MB/s"] = rate / 1e6;
    return rate;
}

// A loopback server that answers every request byte with the whole reply, as a bare transport
// would carry the same block.
struct TcpSource {
    int listener = -1;
    std::uint16_t port = 0;
    std::thread thread;
    std::string reply;
    explicit TcpSource(std::size_t size) : reply(size, 'x') {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                return;
            char request;
            while (recv(fd, &request, 1, 0) == 1) {
                std::size_t sent = 0;
                while (sent < reply.size()) {
                    const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<std::size_t>(n);
                }
            }
            close(fd);
        });
    }
    ~TcpSource() {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        if (thread.joinable())
            thread.join();
    }
};

void BM_TcpLoopbackReply(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    TcpSource source(size);
    const int fd = vxi11_test::connect_raw(source.port);
    if (source.port == 0 || fd < 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<char> buf(1 << 20);
    clock_type::duration spent{};
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        const char request = 'q';
        if (send(fd, &request, 1, MSG_NOSIGNAL) != 1)
            break;
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = recv(fd, buf.data(), std::min(buf.size(), size - got), 0);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        spent += clock_type::now() - t0;
        benchmark::DoNotOptimize(got);
    }
    close(fd);
    // The last run is the measured one: it overwrites the rates of the shorter trial runs.
    tcp_rates()[size] = report(state, size, spent);
}
BENCHMARK(BM_TcpLoopbackReply)->Arg(kWaveReply)->Arg(kBmpReply)->UseRealTime();

// Seconds of the last null-call row's calls.
double& null_call_seconds() {
    static double s = 0;
    return s;
}

void BM_RpcNullCall(benchmark::State& state) {
    if (!server().ok) {
        state.SkipWithError("server did not start");
        return;
    }
    vxi11_test::Client c(server().server.tcp_port());
    clock_type::duration spent{};
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        benchmark::DoNotOptimize(c.null_call());
        spent += clock_type::now() - t0;
    }
    null_call_seconds() = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RpcNullCall)->UseRealTime();

void vxi11_reply(benchmark::State& state, const char* setup, const char* query, std::size_t expected) {
    if (!server().ok) {
        state.SkipWithError("server did not start");
        return;
    }
    vxi11_test::Client c(server().server.tcp_port());
    long lid = 0;
    std::uint32_t max_recv = 0;
    if (c.link("inst0", &lid, nullptr, &max_recv) != 0) {
        state.SkipWithError("no link");
        return;
    }
    if (*setup)
        c.write(lid, setup);
    // Read requests of the size the link advertises (as pyvisa-py asks), or of the given size.
    const std::uint32_t chunk = state.range(0) > 0 ? static_cast<std::uint32_t>(state.range(0)) : max_recv ? max_recv : 1024u;
    clock_type::duration spent{};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        if (c.write(lid, query).error != 0) {
            state.SkipWithError("write failed");
            break;
        }
        bytes = 0;
        for (;;) {
            const vxi11_test::ReadResult r = c.read(lid, chunk);
            if (r.error != 0)
                break;
            bytes += r.data.size();
            if (r.reason & 4)
                break;
        }
        spent += clock_type::now() - t0;
    }
    c.unlink(lid);
    if (bytes != expected) {
        state.SkipWithError("unexpected reply size");
        return;
    }
    const double rate = report(state, bytes, spent);
    const auto tcp = tcp_rates().find(bytes);
    state.counters["of_tcp"] = tcp != tcp_rates().end() && tcp->second > 0 ? rate / tcp->second : 0;
    const double floor = tcp != tcp_rates().end() && tcp->second > 0 && null_call_seconds() > 0
                             ? null_call_seconds() + static_cast<double>(bytes) / tcp->second
                             : 0;
    state.counters["x_floor"] = floor > 0 && rate > 0 ? (static_cast<double>(bytes) / rate) / floor : 0;
}

void BM_Vxi11WaveData25kWord(benchmark::State& state) {
    vxi11_reply(state, ":WAV:SOUR CHAN1;:WAV:FORM WORD;:WAV:POIN 25000", ":WAV:DATA?", kWaveReply);
}
BENCHMARK(BM_Vxi11WaveData25kWord)->Arg(0)->Arg(1024)->Arg(1 << 20)->UseRealTime();

void BM_Vxi11DisplayDataBmp(benchmark::State& state) { vxi11_reply(state, "", ":DISP:DATA?", kBmpReply); }
BENCHMARK(BM_Vxi11DisplayDataBmp)->Arg(0)->Arg(1024)->Arg(1 << 20)->UseRealTime();

} // namespace
