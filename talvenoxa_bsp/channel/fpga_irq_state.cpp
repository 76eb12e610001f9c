#include "fpga_irq_state.h"

#include <cstdio>
#include <mutex>

std::atomic<std::uint64_t> irq_cnt{0};

namespace {
std::atomic<bool> g_acq_changed{false};
std::mutex g_report_mtx;
std::uint64_t g_reported = 0;
} // namespace

void set_acq_changed() { g_acq_changed.store(true); }
bool get_acq_changed() { return g_acq_changed.load(); }
void clear_acq_changed() { g_acq_changed.store(false); }

void flush_irq_reports() {
    std::lock_guard<std::mutex> lk(g_report_mtx);
    std::uint64_t now = irq_cnt.load();
    while (g_reported < now) {
        ++g_reported;
        std::printf("---------------------------------------------enter io irq irq_cnt = %lld\n",
                    static_cast<long long>(g_reported));
    }
}
