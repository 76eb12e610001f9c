#include "ui/10_3_inch/digital/kel_ch_digital.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/digital/kel_digital_set.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

#include <string>

namespace {
constexpr const char* kDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/digital/";
constexpr const char* kOffBackground = "digital_off_nor.png";
constexpr const char* kOnBackground = "digital_on_hov.png";
constexpr const char* kLampOff = "ch_off.png";
constexpr const char* kLampOn = "ch_on.png";
constexpr const char* kLampFocus = "ch_focus.png";
constexpr const char* kLampClock = "ch_clk.png";
constexpr int LA = 0;

std::string pic(const char* name) { return std::string(kDir) + name; }

// Lamp k (creation order) shows this channel.
int lamp_channel(int k) { return digital_lamp_channel(k / 4, k % 4); }
} // namespace

kel_ch_digital::kel_ch_digital(kel_obj* parent) : kel_img(parent, pic(kOffBackground).c_str()), background_(kOffBackground) {
    if (!obj)
        return;
    caption = new kel_label(this, 14, "Digital");
    caption->set_pos(10, 10);
    auto* first = new kel_label(this, 12, "0");
    first->set_pos(96, 30);
    for (int k = 0; k < DIGITAL_CHANNELS; ++k) {
        lamps[k] = new kel_img(this, pic(kLampOff).c_str());
        lamps[k]->set_pos((int16_t)(40 + 12 * (k % 4)), (int16_t)(30 + 12 * (k / 4)));
        // A touch on a lamp reaches the indicator.
        lamps[k]->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        lamp_shown_[lamp_channel(k)] = kLampOff;
    }
    auto* last = new kel_label(this, 12, "15");
    last->set_pos(10, 66);

    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    LogicAnalyzerModel& m = la->model();
    m.cells().select_channel->bind(this);
    la->bind_la_active(LA, this);
    for (int b = 0; b < 2; ++b) {
        m.bus(b).bus_active->bind(this);
        m.bus(b).bus_clk_channel->bind(this);
    }
    add_event(get_event_update(), this, &kel_ch_digital::cb_update);
    for (int k = 0; k < DIGITAL_CHANNELS; ++k) {
        la->bind_channel_active(LA, k, lamps[k]);
        lamps[k]->add_event(get_event_update(), this, &kel_ch_digital::cb_update);
    }
    add_event(LV_EVENT_CLICKED, this, &kel_ch_digital::cb_clicked);
    refresh();
}

kel_ch_digital::~kel_ch_digital() = default;

void kel_ch_digital::cb_clicked(kas_event_t*) { kel_digital_set::new_del_instance(gScreen()); }

const char* kel_ch_digital::lamp_picture(int channel) const {
    return channel >= 0 && channel < DIGITAL_CHANNELS && lamp_shown_[channel] ? lamp_shown_[channel] : "";
}

void kel_ch_digital::show_lamp(int channel, const char* picture) {
    if (lamp_shown_[channel] == picture)
        return;
    for (int k = 0; k < DIGITAL_CHANNELS; ++k)
        if (lamp_channel(k) == channel && lamps[k])
            lamps[k]->set_src(pic(picture).c_str());
    lamp_shown_[channel] = picture;
}

void kel_ch_digital::refresh() {
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    const bool on = la->get_la_active(LA);
    const char* bg = on ? kOnBackground : kOffBackground;
    if (bg != background_) {
        set_src(pic(bg).c_str());
        background_ = bg;
    }
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch) {
        switch (digital_lamp_state(*la, ch)) {
        case digital_lamp::off: show_lamp(ch, kLampOff); break;
        case digital_lamp::on: show_lamp(ch, kLampOn); break;
        case digital_lamp::focus: show_lamp(ch, kLampFocus); break;
        case digital_lamp::clock: show_lamp(ch, kLampClock); break;
        }
    }
}
