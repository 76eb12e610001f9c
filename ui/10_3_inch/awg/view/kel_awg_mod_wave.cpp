#include "ui/10_3_inch/awg/view/kel_awg_mod_wave.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "ui/10_3_inch/awg/view/kel_arb_file_explorer.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_one_check_btns.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kWaveKeys[] = {"TI_Sine_Name", "TI_Square_Name", "TI_Mod_UpRamp",
                                     "TI_Mod_DnRamp", "TI_Arb_Name",    "TI_Noise_Name"};
constexpr int kWaves = 6;
constexpr int kArbWave = 4;
// The name part of a modulating file, at most this many bytes.
constexpr std::size_t kNameSize = 64;
} // namespace

kel_awg_mod_wave::kel_awg_mod_wave(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    const char* names[kWaves];
    for (int i = 0; i < kWaves; i++)
        names[i] = get_awg_text(kWaveKeys[i]);
    caption = awg_caption_button(this, "TI_ModWave_Name", 0, 0);
    waves = new kel_drop_btn(this, kWaves, names, 140, 0);
    waves->set_pos(114, 0);
    waves->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_mod_wave::cb_changed);
    file_button = new kel_btn(this, widget_img_set("list/list_off.png", "list/list_hold.png", "list/list_hov.png"));
    file_button->stretch_width(280);
    file_button->set_pos(0, 50);
    set_size(file_button->get_x2(), file_button->get_y2());
    file_button->add_event(LV_EVENT_CLICKED, this, &kel_awg_mod_wave::open_arb_explorer);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model()) {
        c->model()->ch(channel).mod_wave->bind(waves);
        c->model()->ch(channel).mod_arb_path->bind(waves);
    }
    waves->add_event(get_event_update(), this, &kel_awg_mod_wave::cb_update);
    update_view();
}

void kel_awg_mod_wave::update_view() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return;
    const int wave = c->model()->ch(channel).mod_wave->get();
    file_button->set_hidden(wave != kArbWave);
    if (wave == kArbWave) {
        char name[kNameSize] = {};
        c->get_mod_arb_name((awg_ch_id_t)channel, name, sizeof name);
        file_button->set_text(name);
    }
    waves->set_selected(wave);
}

void kel_awg_mod_wave::cb_changed(kas_event_t*) {
    const int i = waves->get_selected();
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && i >= 0)
        c->set_mod_wave((awg_ch_id_t)channel, (awg_mod_wave_t)i, true);
}

void kel_awg_mod_wave::cb_update(kas_event_t*) { update_view(); }

void kel_awg_mod_wave::open_arb_explorer(kas_event_t*) {
    kel_arb_file_explorer::get(gScreen())->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_mod_wave::cb_arb_sel_changed);
}

void kel_awg_mod_wave::cb_arb_sel_changed(kas_event_t*) {
    kel_arb_file_explorer* x = arb_explorer_list().empty() ? nullptr : arb_explorer_list().front();
    if (!x)
        return;
    const std::string path = x->get_selected_real_path();
    if (path.empty())
        return;
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_mod_arb_path((awg_ch_id_t)channel, path.c_str(), true);
    x->close();
}
