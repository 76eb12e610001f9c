#include "ui/10_3_inch/channel/kel_ch_set_ana.h"

#include "core/channel_board/ProbeControl.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "ui/10_3_inch/channel/channel_links.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/channel/kel_ch_bw_mul.h"
#include "ui/10_3_inch/channel/kel_ch_coupling.h"
#include "ui/10_3_inch/channel/kel_ch_fine.h"
#include "ui/10_3_inch/channel/kel_ch_hid.h"
#include "ui/10_3_inch/channel/kel_ch_impedance.h"
#include "ui/10_3_inch/channel/kel_ch_label.h"
#include "ui/10_3_inch/channel/kel_ch_label_en.h"
#include "ui/10_3_inch/channel/kel_ch_offset.h"
#include "ui/10_3_inch/channel/kel_ch_probe_mul.h"
#include "ui/10_3_inch/channel/kel_ch_reverse.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_switch.h"
#include "ui/10_3_inch/channel/kel_ch_topo.h"
#include "ui/10_3_inch/channel/kel_ch_unit.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_one_check_btns.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kChannelDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/channel/";
constexpr uint8_t kLayout = 1;

kel_img_set button_set(int ch, const char* state) {
    const std::string base = std::string(kChannelDir) + "ch" + std::to_string(ch + 1) + "/ch" + std::to_string(ch + 1) +
                             "_" + state;
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}

int16_t right_of(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_x() + o->get_width());
}

int16_t bottom_of(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y() + o->get_height());
}

} // namespace

std::vector<kel_ch_set_ana*>& channel_windows() {
    static std::vector<kel_ch_set_ana*> v;
    return v;
}

kel_ch_set_ana* kel_ch_set_ana::open_instance() { return channel_windows().empty() ? nullptr : channel_windows().front(); }

kel_ch_set_ana* kel_ch_set_ana::get_instance(kel_obj* parent, int ch) {
    if (kel_ch_set_ana* w = open_instance())
        return w;
    return new kel_ch_set_ana(parent, ch);
}

kel_ch_set_ana::kel_ch_set_ana(kel_obj* parent, int ch)
    : kel_window(parent, kWindowTitleHeight, "CHANNEL", true, true, true) {
    set_size(750, 430);
    center();
    enable_title_drag();
    set_outside_close(true);
    set_exclude(5, false);
    channel_windows().push_back(this);
    channel_change = new kel_one_check_btns(background, 4, 0, true);
    channel_change->set_selected(-1);
    set_channel_img();
    channel_change->set_pos(10, 10);
    channel_change->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_set_ana::cb_channel_btn);
    add_event(get_event_update(), this, &kel_ch_set_ana::cb_probe_state);
    select_channel(ch);
    channel_change->add_event(LV_EVENT_DELETE, this, &kel_ch_set_ana::cb_row_deleted);
}

kel_ch_set_ana::~kel_ch_set_ana() {
    auto& v = channel_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (auto& f = get_channel_links().close_probe_set)
        f();
}

void kel_ch_set_ana::cb_row_deleted(kas_event_t*) {
    auto& v = channel_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_ch_set_ana::set_channel_img() {
    if (!channel_change) {
        std::printf("channel_change is NULL\r\n");
        return;
    }
    static const char* const kNames[4] = {"CH1", "CH2", "CH3", "CH4"};
    for (int i = 0; i < 4; ++i) {
        channel_change->set_btn_images(i, button_set(i, "on"), button_set(i, "off"));
        channel_change->add_text(i, kNames[i]);
    }
}

void kel_ch_set_ana::cb_channel_btn(kas_event_t*) { select_channel(channel_change->get_selected()); }

void kel_ch_set_ana::select_channel(int ch) {
    if (ch < 0 || ch > 3)
        return;
    channel = ch;
    channel_change->set_selected(ch);
    if (content)
        content->close();
    content = new kel_widget(background);
    content->set_size(750, 394);
    build_content();
    YModel* m = channel_model(ch);
    if (m && m->get_active())
        if (YControl* y = get_y_controller())
            y->set_channel_active(ch, true);
    ProbeControl& p = ProbeControl::instance();
    if (bound_probe_channel >= 0)
        p.unbind_probe_state(bound_probe_channel, this);
    p.bind_probe_state(ch, this);
    bound_probe_channel = ch;
    update_probe_state();
}

void kel_ch_set_ana::update_probe_state() {
    if (probe)
        probe->set_disabled(ProbeControl::instance().get_probe_state(channel) != 0);
}

void kel_ch_set_ana::show_help() {
    if (const auto& f = get_help_services().open_help)
        f("CHANNEL");
}

void kel_ch_set_ana::build_content() {
    const uint8_t ch = static_cast<uint8_t>(channel);
    ch_switch = new kel_ch_switch(content, row_text(0), kLayout, ch);
    ch_switch->set_pos(10, 50);
    reverse = new kel_ch_reverse(content, row_text(1), kLayout, ch);
    reverse->set_pos(static_cast<int16_t>(right_of(ch_switch) + 20), 50);
    fine = new kel_ch_fine(content, row_text(2), kLayout, ch);
    fine->set_pos(static_cast<int16_t>(right_of(reverse) + 20), 50);
    scale = new kel_ch_scale(content, row_text(3), ch, kLayout);
    scale->set_pos(static_cast<int16_t>(right_of(fine) + 20), 50);
    offset = new kel_ch_offset(content, row_text(4), ch, kLayout);
    offset->set_pos(static_cast<int16_t>(right_of(scale) + 20), 50);
    topo = new kel_ch_topo(content, ch);
    topo->set_pos(ch_switch->get_x(), static_cast<int16_t>(bottom_of(ch_switch) + 10));
    const int16_t row_y = static_cast<int16_t>(bottom_of(topo) + 10);

    int n = fill_options(5);
    impedance = new kel_ch_impedance(content, row_text(5), n, option_texts, kLayout, ch);
    impedance->set_pos(10, row_y);
    impedance->set_hidden(true);
    n = fill_options(6);
    coupling = new kel_ch_coupling(content, row_text(6), n, option_texts, kLayout, 140, ch);
    coupling->set_pos(impedance->get_x(), row_y);
    n = fill_options(7);
    bandwidth = new kel_ch_bw_mul(content, row_text(7), n > 1 ? n - 1 : n, option_texts, kLayout, 180, ch);
    bandwidth->set_pos(static_cast<int16_t>(right_of(coupling) + 20), row_y);
    n = fill_options(8);
    unit = new kel_ch_unit(content, row_text(8), n, option_texts, kLayout, 140, ch);
    unit->set_pos(static_cast<int16_t>(right_of(bandwidth) + 20), row_y);

    // The voltage texts must outlive the next fill of option_texts.
    const int nv = fill_options(9);
    std::vector<std::string> volt(option_texts, option_texts + nv);
    std::vector<const char*> volt_ptr;
    for (const std::string& s : volt)
        volt_ptr.push_back(s.c_str());
    const int ni = fill_options(10);
    probe = new kel_ch_probe_mul(content, row_text(10), nv, volt_ptr.data(), ni, option_texts, kLayout, 152, ch);
    probe->set_pos(10, static_cast<int16_t>(bottom_of(impedance) + 10));
    label_en = new kel_ch_label_en(content, row_text(12), kLayout, ch);
    label_en->set_pos(bandwidth->get_x(), probe->get_y());
    label = new kel_ch_label(content, row_text(13), 260, kLayout, ch);
    label->set_pos(unit->get_x(), probe->get_y());
    hide = new kel_ch_hid(content, row_text(14), kLayout, ch);
    hide->set_pos(static_cast<int16_t>(right_of(unit) + 28), unit->get_y());
}
