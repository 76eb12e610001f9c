#include "core/acquire/AcqEngineLinks.h"

#include "board/api/ChannelSet.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YSystem.h"
#include "core/horizontal/x_scale_table.h"

#include <atomic>

namespace {
AcqEngineLinks g_absent;
std::atomic<AcqEngineLinks*> g_links{&g_absent};
} // namespace

AcqEngineLinks& acq_engine_links() {
    return *g_links.load();
}
void set_acq_engine_links(AcqEngineLinks* links) {
    g_links.store(links ? links : &g_absent);
}

bool AcqEngineLinks::execute_command(int id) {
    return hw_execute_cmd(id);
}

bool AcqEngineLinks::commands_idle() {
    HW_TaskManager* m = get_hw_manager();
    return !m || m->is_idle();
}

double AcqEngineLinks::adc_sample_time(int xscale_index) {
    return get_scale_sample_time(xscale_index);
}

void AcqEngineLinks::set_display_gain(int ch, bool zoom, float gain) {
    if (XControl* x = get_x_controller())
        x->set_draw_factor(ch, zoom, gain);
}

void AcqEngineLinks::set_roll_en(bool on) {
    if (XControl* x = get_x_controller())
        x->set_roll_en(on ? 1 : 0, true);
}

bool AcqEngineLinks::xy_mode() {
    XControl* x = get_x_controller();
    return x && x->get_timebase_mode() == TIMEBASE_MODE_XY;
}

bool AcqEngineLinks::wave_valid(int ch) {
    YControl* y = get_y_controller();
    YModel* m = y && ch >= 0 && ch <= 15 ? y->get_model(ch) : nullptr;
    return m && m->get_wave_valid();
}

void AcqEngineLinks::set_opened_channel_bits(bool stopped) {
    if (YSystem* y = get_y_system())
        y->set_opened_channel_bits(stopped);
}

double AcqEngineLinks::sample_rate_for(unsigned mask) {
    ChannelSet* set = get_channel_set();
    return set ? static_cast<double>(set->get_sample_rate_by_mask(mask)) : 0;
}

void AcqEngineLinks::set_sample_mode(bool high_rate) {
    if (ChannelSet* set = get_channel_set())
        set->set_sample_mode(high_rate ? 1 : 0);
}

void AcqEngineLinks::arm_next_frame(double) {
    hw_push_command(kHwCmdAll);
}
