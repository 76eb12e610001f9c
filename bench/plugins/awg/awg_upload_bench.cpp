// One 4096-sample base-wave upload on the generator link: the caller's time (queueing about
// 4,100 words) and the time the sending thread takes to hand them all to the simulated
// generator.
#include "board/sim/awg/SimAwg.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "plugins/awg/awg_command_queue.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"
#include "tests/support/temp_root.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

struct Board {
    osc::test::TempRoot root;
    osc::sim::SimFrontEnd fe;
    osc::sim::SimAwg awg;
    ka_awg_reg* reg = nullptr;
    std::vector<std::int16_t> sine = std::vector<std::int16_t>(4096);

    Board() {
        fe.attach();
        awg.attach();
        awg_command_queue::start_sender();
        reg = kel_awg_config::create()->reg();
        for (int i = 0; i < 4096; ++i)
            sine[i] = static_cast<std::int16_t>(std::lround(32767 * std::sin(2 * M_PI * i / 4096)));
        awg_command_queue::wait_sent(std::chrono::seconds(10));
    }
};

Board& board() {
    static Board* b = new Board();  // the sending thread may use it until the very end
    return *b;
}

void drain_log() {
    awg_command_queue::wait_sent(std::chrono::seconds(10));
    board().awg.reset();
    board().awg.clear_log();
}

// The caller's side: the upload returns once its words are queued.
void BM_UploadCaller(benchmark::State& state) {
    Board& b = board();
    for (auto _ : state) {
        b.reg->send_base_wave(0, ka_awg_reg::kTableBase, b.sine.data(), b.sine.size());
        state.PauseTiming();
        drain_log();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UploadCaller)->Unit(benchmark::kMicrosecond);

// Until sent: from the start of the upload until the last word reached the generator (the
// sender starts while the caller still queues, so this is the caller's time plus the drain).
void BM_UploadUntilSent(benchmark::State& state) {
    Board& b = board();
    for (auto _ : state) {
        b.reg->send_base_wave(0, ka_awg_reg::kTableBase, b.sine.data(), b.sine.size());
        awg_command_queue::wait_sent(std::chrono::seconds(10));
        state.PauseTiming();
        b.awg.reset();
        b.awg.clear_log();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UploadUntilSent)->Unit(benchmark::kMicrosecond);

} // namespace
