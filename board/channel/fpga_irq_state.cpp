#include "board/api/fpga_irq_state.h"

#include "platform/wake_signal.h"

#include <cstdio>
#include <mutex>

std::atomic<std::uint64_t> irq_cnt{0};

namespace {
std::atomic<bool> g_acq_changed{false};
std::mutex g_report_mtx;
std::uint64_t g_reported = 0;
// Constructed before main (not on first use) so that the interrupt handler never builds it.
osc::WakeSignal g_loop_wake;
} // namespace

void set_acq_changed() {
    g_acq_changed.store(true);
    g_loop_wake.notify();
}
bool get_acq_changed() { return g_acq_changed.load(); }
void clear_acq_changed() { g_acq_changed.store(false); }

void wake_acquisition_loop() { g_loop_wake.notify(); }

void wait_acquisition_work(std::int64_t ms) {
    if (!g_acq_changed.load())
        g_loop_wake.wait_ms(ms);
}

void flush_irq_reports() {
    std::lock_guard<std::mutex> lk(g_report_mtx);
    std::uint64_t now = irq_cnt.load();
    while (g_reported < now) {
        ++g_reported;
        std::printf("---------------------------------------------enter io irq irq_cnt = %lld\n",
                    static_cast<long long>(g_reported));
    }
}
