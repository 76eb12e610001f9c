#include "core/vertical/YLinks.h"

#include "core/hardware/AcqCoreProvider.h"

#include <atomic>

int YLinks::get_acq_status() { return acq_core().acq_status(); }
bool YLinks::is_data_valid(int ch) { return acq_core().is_data_valid(ch); }
int YLinks::get_acq_mode() { return acq_core().acq_mode(); }
double YLinks::bandwidth_hz() { return acq_core().bandwidth_hz(); }

namespace {
YLinks g_absent;
std::atomic<YLinks*> g_links{nullptr};
} // namespace

YLinks& y_links() {
    YLinks* p = g_links.load();
    return p ? *p : g_absent;
}

void set_y_links(YLinks* links) { g_links.store(links); }
