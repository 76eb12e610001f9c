#include "ui/10_3_inch/channel/kel_ch_topo.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "ui/10_3_inch/channel/channel_links.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

#include <string>

namespace {
constexpr int kDialogProbe = 27, kDialogAcquire = 28;

std::string pic(const char* name) { return std::string(kTopoDir) + name; }

kel_img_set three(const char* base) {
    return {pic((std::string(base) + ".png").c_str()), pic((std::string(base) + "_hold.png").c_str()),
            pic((std::string(base) + "_hov.png").c_str())};
}

kel_label* centred_label(kel_obj* parent, const std::string& text) {
    auto* l = new kel_label(parent, 16, text.c_str());
    if (l->obj)
        lv_obj_center(l->obj);
    return l;
}
} // namespace

kel_ch_topo::kel_ch_topo(kel_obj* parent, uint8_t channel) : kel_img(parent, pic("topo_bg2_7inch.png").c_str()), ch_id(channel) {
    set_size(728, 121);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    probe_pic = new kel_img(this, pic("topo_set.png").c_str());
    probe_pic->set_pos(10, 45);
    probe_label = centred_label(probe_pic, get_dialog_content(kDialogProbe));
    acquire_pic = new kel_img(this, pic("topo_set.png").c_str());
    acquire_pic->set_pos(638, 45);
    acquire_label = centred_label(acquire_pic, get_dialog_content(kDialogAcquire));
    acquire_pic->add_flag(LV_OBJ_FLAG_CLICKABLE);
    acquire_pic->add_event(LV_EVENT_PRESSED, this, &kel_ch_topo::cb_acquire);
    coupling = new kel_btn(this, three("dc_7inch"), three("ac_7inch"), true);
    coupling->set_pos(217, -10);
    coupling->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    ground = new kel_btn(this, three("not_gnd_7inch"), three("gnd_7inch"), true);
    ground->set_pos(121, 0);
    ground->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    if (YModel* m = channel_model(channel)) {
        m->bind(YCell::Coupling, this);
        m->bind(YCell::Impedance, this);
    }
    add_event(get_event_update(), this, &kel_ch_topo::cb_update);
    refresh();
}

void kel_ch_topo::refresh() {
    YModel* m = channel_model(ch_id);
    const int c = m && m->has_cell(YCell::Coupling) ? m->get_coupling() : 0;
    switch (c) {
    case 0:
        ground->set_checked(true);
        coupling->set_checked(true);
        break;
    case 1:
        ground->set_checked(true);
        coupling->set_checked(false);
        break;
    case 2:
        ground->set_checked(false);
        coupling->set_checked(true);
        break;
    default: break;
    }
}

void kel_ch_topo::cb_acquire(kas_event_t*) {
    if (auto& f = get_channel_links().click_a_button)
        f();
}
