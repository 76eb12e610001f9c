#include "core/acquire/AcqLinks.h"

#include "board/api/ChannelSet.h"
#include "data/language/GestureAimModel.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XSystem.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YSystem.h"
#include "core/horizontal/x_scale_table.h"

#include <atomic>

namespace {
AcqLinks g_absent;
std::atomic<AcqLinks*> g_links{&g_absent};

YModel* model(int id) {
    YControl* y = get_y_controller();
    return y && id >= 0 && id <= 15 ? y->get_model(id) : nullptr;
}
} // namespace

AcqLinks& acq_links() {
    return *g_links.load();
}
void set_acq_links(AcqLinks* links) {
    g_links.store(links ? links : &g_absent);
}

// ---- timebase ------------------------------------------------------------------------

bool AcqLinks::x_system_exists() {
    return get_x_system() != nullptr;
}

int AcqLinks::scale_index(int ch, bool zoom) {
    XControl* x = get_x_controller();
    return x ? x->get_scale_index(ch, zoom) : static_cast<int>(XSCALE_1US);
}

double AcqLinks::scale_time(int ch, bool zoom) {
    XControl* x = get_x_controller();
    return x ? x->get_scale_time(ch, zoom) : get_scale_table_time(XSCALE_1US);
}

double AcqLinks::trig_time(int ch, bool zoom) {
    XControl* x = get_x_controller();
    return x ? x->get_time(ch, zoom) : 0;
}

std::int64_t AcqLinks::pre_sample(int ch, bool zoom) {
    XControl* x = get_x_controller();
    const std::int64_t m = x ? x->get_merge(ch, zoom) : 1;
    return m < 1 ? 1 : m;
}

void AcqLinks::temperature_changed() {
    if (YSystem* y = get_y_system()) {
        y->adc_auto_calibration();
        y->rebaseline_open_channels();
    }
}

double AcqLinks::real_sample_time(int ch, bool zoom) {
    XControl* x = get_x_controller();
    return x ? x->get_sample_time(ch, zoom) : 0;
}

int AcqLinks::time_to_point(double scale, double time) {
    if (XControl* x = get_x_controller())
        return x->time_to_point(scale, time);
    return XControl::kScreenCentre;
}

bool AcqLinks::zoom_enabled() {
    XControl* x = get_x_controller();
    return x && x->is_zoom_enabled();
}

bool AcqLinks::roll_en() {
    XControl* x = get_x_controller();
    return x && x->get_roll_en() != 0;
}

float AcqLinks::display_gain(int ch, bool zoom) {
    XControl* x = get_x_controller();
    return x ? x->get_draw_factor(ch, zoom) : 1.0f;
}

LogicValue AcqLinks::x_scale_value(int) {
    LogicValue v;
    if (XControl* x = get_x_controller())
        x->get_scale_info(&v);
    return v;
}

// ---- vertical --------------------------------------------------------------------------

bool AcqLinks::channel_open(int id) {
    YModel* m = model(id);
    return m && m->get_active();
}

int AcqLinks::bandwidth_limit(int id) {
    YModel* m = model(id);
    return m ? m->get_bandwidth() : 0;
}

bool AcqLinks::custom_bandwidth(int id, double* out) {
    YModel* m = model(id);
    if (!m)
        return false;
    *out = m->get_custom_bw();
    return true;
}

int AcqLinks::coupling(int id) {
    YModel* m = model(id);
    return m ? m->get_coupling() : 0;
}

bool AcqLinks::position(int id, int* out) {
    YModel* m = model(id);
    if (!m)
        return false;
    *out = m->get_position();
    return true;
}

bool AcqLinks::invert(int id) {
    YModel* m = model(id);
    return m && m->get_invert();
}

int AcqLinks::yscale_index(int id) {
    YModel* m = model(id);
    return m ? m->get_scale() : 0;
}

int AcqLinks::fine(int id) {
    YModel* m = model(id);
    return m ? m->get_fine() : 0;
}

float AcqLinks::probe(int id) {
    YModel* m = model(id);
    return m ? m->get_probe() : 1.0f;
}

double AcqLinks::volts_per_div(int id, LogicValue* out) {
    YControl* y = get_y_controller();
    return y ? y->get_scale_value(id, out) : 0;
}

void AcqLinks::set_wave_valid(int id, bool valid) {
    if (YModel* m = model(id))
        m->set_wave_valid(valid);
}

void AcqLinks::restore_vertical(int id, const AcqVerticalSettings& d) {
    YControl* y = get_y_controller();
    YModel* m = model(id);
    if (!y || !m)
        return;
    const bool fft = id >= 12 && id <= 15;
    y->set_channel_active_checked(id, true, true);
    m->set_scale(d.yscale_index, true);
    if (m->is_physical())
        push_command(kHwCmdChannel);
    if (fft)
        fft_clear_hold(id);
    push_command(kHwCmdIoAndLeds);
    if (m->set_fine(static_cast<std::int16_t>(d.fine), true) && m->is_physical())
        push_command(kHwCmdChannel);
    m->set_probe(d.probe, true);
    if (fft)
        fft_clear_hold(id);
    if (m->set_position(d.position, true) && m->is_physical())
        push_command(kHwCmdChannel);
}

double AcqLinks::sample_rate() {
    ChannelSet* set = get_channel_set();
    if (!set)
        return 0;
    unsigned mask = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (channel_open(ch))
            mask |= 1u << ch;
    // The digital channels take CH3's and CH4's places: the converter runs in quad mode then.
    if (la_on())
        mask = 0xFu;
    return static_cast<double>(set->get_sample_rate_by_mask(mask));
}

// ---- trigger ----------------------------------------------------------------------------

int AcqLinks::trigger_src() {
    TriggerControl* t = get_trigger_controller();
    return t ? t->get_trigger_src(0, 0) : 0;
}

int AcqLinks::trigger_mode() {
    TriggerControl* t = get_trigger_controller();
    return t ? t->get_trigger_mode(0) : 0;
}

bool AcqLinks::area_trigger_on(int zone) {
    TriggerControl* t = get_trigger_controller();
    return t && t->get_area_trg_switch(zone) != 0;
}

void AcqLinks::area_trigger_off(int zone) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_area_trg_switch(zone, 0, true);
}

// ---- queue, prompts, gestures ---------------------------------------------------------

bool AcqLinks::push_command(int id) {
    return hw_push_command(id);
}

void AcqLinks::prompt(int id) {
    show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5);
}

void AcqLinks::gesture_aim_off() {
    if (GestureAimModel* g = GestureAimModel::instance())
        GestureAimModel::set_gesture_aim(g, GESTURE_AIM_OFF);
}

bool AcqLinks::board_temperature(float* out) {
    TEMPRATURE_Read* t = get_tmp464();
    return t && t->get_temperature(2, out) == 1;
}
