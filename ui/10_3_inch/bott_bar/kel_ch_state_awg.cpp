#include "ui/10_3_inch/bott_bar/kel_ch_state_awg.h"

#include "usr_lib/Assistant.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"

#include <string>

namespace {

constexpr std::int16_t kUnitHz = 2, kUnitV = 3, kUnitVrms = 29, kUnitDbm = 30;
constexpr std::uint32_t kGenColour[2] = {0xFE5D32, 0xFA0F7D};

std::string text(double v, std::int16_t unit, int decimals, int sig) {
    Assistant a;
    a.set_value(v, unit, MULTIPLE_UNITY);
    char buf[20] = {};
    a.LogicValueToStr(buf, sizeof buf, decimals, sig, true);
    return buf;
}

} // namespace

AwgWindowOpener& awg_window_opener() {
    static AwgWindowOpener opener;
    return opener;
}

kel_ch_state_awg::kel_ch_state_awg(kel_obj* parent, uint8_t generator)
    : kel_slide_img_base(parent, (std::string(kChannelPicDir) + "math/math_light.png").c_str()), gen(generator & 1) {
    set_color_by_mask((std::string(kChannelPicDir) + "math/math_light_mod.png").c_str(), kGenColour[gen]);
    name_label = new kel_label(this, 16, gen == 0 ? "G1" : "G2");
    name_label->set_pos(10, 10);
    freq_label = new kel_label(this, 12, "");
    freq_label->set_pos(10, 30);
    amp_label = new kel_label(this, 12, "");
    amp_label->set_pos(10, 50);
    dc_label = new kel_label(this, 12, "");
    dc_label->set_pos(10, 30);
    if (awg_model* m = awg_model::instance()) {
        const awg_channel_cells& c = m->ch(gen);
        c.base_wave->bind(this);
        c.frequency->bind(this);
        c.output_switch->bind(this);
        c.amplitude->bind(this);
        c.offset->bind(this);
        c.amp_unit->bind(this);
    }
    add_event(get_event_update(), this, &kel_ch_state_awg::cb_refresh);
    refresh();
}

void kel_ch_state_awg::refresh() {
    awg_model* m = awg_model::instance();
    if (!m || m->ch(gen).output_switch->get() == 0) {
        set_hidden(true);
        return;
    }
    output_update();
}

void kel_ch_state_awg::output_update() {
    awg_model* m = awg_model::instance();
    if (!m)
        return;
    const awg_channel_cells& c = m->ch(gen);
    if (static_cast<int>(c.base_wave->get()) == 6) {
        dc_label->set_text(text(c.offset->get(), kUnitV, 6, 8).c_str());
        freq_label->set_hidden(true);
        amp_label->set_hidden(true);
        dc_label->set_hidden(false);
    } else {
        freq_label->set_text(text(c.frequency->get(), kUnitHz, 6, 8).c_str());
        const int u = static_cast<int>(c.amp_unit->get());
        const std::int16_t unit = u == 0 ? kUnitV : u == 1 ? kUnitVrms : u == 2 ? kUnitDbm : UNIT_NONE;
        kel_awg_set_contr* ctl = kel_awg_set_contr::instance();
        const double v = ctl ? ctl->get_unit_value(static_cast<awg_ch_id_t>(gen)) : c.amplitude->get();
        amp_label->set_text(text(v, unit, 1, 10).c_str());
        freq_label->set_hidden(false);
        amp_label->set_hidden(false);
        dc_label->set_hidden(true);
    }
    set_hidden(false);
}

void kel_ch_state_awg::on_click() {
    if (const auto& f = awg_window_opener().open)
        f(gen);
}
