#include "core/horizontal/XLinks.h"

#include "core/hardware/AcqCoreProvider.h"
#include "core/channel_order/ChannelOrder.h"
#include "data/language/GestureAimModel.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/x_scale_table.h"

#include <atomic>

namespace {
XLinks g_absent;
std::atomic<XLinks*> g_links{&g_absent};
} // namespace

XLinks& x_links() { return *g_links.load(); }
void set_x_links(XLinks* links) { g_links.store(links ? links : &g_absent); }

std::int64_t XLinks::get_acquire_depth(int scale_index) {
    // The automatic depth's floor: what the acquisition keeps at least for any scale.
    return scale_index > kXScaleScanCeiling ? 25000 : 1000;
}

bool XLinks::pipeline_exists() {
    XControl* x = get_x_controller();
    return x && x->acquire_system() != nullptr;
}

int XLinks::current_main_scale_index() {
    XControl* x = get_x_controller();
    return x ? static_cast<int>(x->get_scale_index(get_current_channel(), false)) : static_cast<int>(XSCALE_1US);
}

double XLinks::get_sample_interval() {
    const double rate = get_sample_rate(get_channel_states());
    return rate > 0 ? 1e12 / rate : 0;
}

bool XLinks::is_scan_mode() {
    XControl* x = get_x_controller();
    return x && x->get_scale_index(get_current_channel(), false) > kXScaleScanCeiling;
}

bool XLinks::is_scan_running() {
    XControl* x = get_x_controller();
    if (!x || get_acq_status() == 0)
        return false;
    return is_scan_mode();
}

int XLinks::get_acq_status() { return acq_core().acq_status(); }
int XLinks::get_acq_mode() { return acq_core().acq_mode(); }
bool XLinks::is_roll_data() { return acq_core().is_roll_data(); }
bool XLinks::get_source_info(int ch, DATA_ZOOM_INFO* out) { return acq_core().get_source_info(ch, out); }
int XLinks::get_current_channel() { return ChannelOrder::instance().get_current_channel(); }
bool XLinks::channel_active(int ch) { return acq_core().channel_active(ch); }

unsigned XLinks::get_channel_states() {
    unsigned states = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (channel_active(ch))
            states |= 1u << ch;
    // With the digital channels on the converter runs in quad mode, as with all four open.
    if (la_active())
        states = 0xFu;
    return states;
}

double XLinks::get_sample_rate(unsigned states) {
    int open = 0;
    for (int ch = 0; ch < 4; ++ch)
        open += (states >> ch) & 1u;
    if (open <= 1)
        return 1.25e9;
    return open == 2 ? 6.25e8 : 3.125e8;
}

void XLinks::gesture_aim_off() {
    if (GestureAimModel* g = GestureAimModel::instance())
        GestureAimModel::set_gesture_aim(g, GESTURE_AIM_OFF);
}
