#include "ui/10_3_inch/awg/view/kel_awg_output_am.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_depth.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_freq.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_wave.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_wave_plotter.h"
#include <string>
#include "toolkit/lvgl.h"

kel_awg_output_am::kel_awg_output_am(kel_obj* parent, uint8_t ch) : kel_awg_output_am(parent, ch, "AM") {}

kel_awg_output_am::kel_awg_output_am(kel_obj* parent, uint8_t ch, const char* mod_tab)
    : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    envelope = new kel_wave_plotter(this, 200, 200);
    envelope->set_pos(20, 140);
    envelope->set_line_white();
    if (envelope->line)
        lv_obj_set_style_line_width(envelope->line, 2, 0);
    make_tabs({"TI_Carrier_Name", mod_tab});
    build_carrier_tab(ch);
    if (std::string(mod_tab) != "AM")
        return; // the keying page adds its own rate
    kel_obj* tab = tab_view->get_tab(1);
    mod_wave = new kel_awg_mod_wave(tab, ch);
    mod_wave->set_pos(10, 10);
    freq = new kel_awg_mod_freq(tab, ch, nullptr);
    depth = new kel_awg_mod_depth(tab, ch);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model()) {
        c->model()->ch(ch).mod_wave->bind(freq);
        awg_mod_layout(c->model()->ch(ch).mod_wave->get(), freq, depth);
    }
    freq->add_event(get_event_update(), this, &kel_awg_output_am::cb_mod_wave);
}

void kel_awg_output_am::cb_mod_wave(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && c->model())
        awg_mod_layout(c->model()->ch(channel).mod_wave->get(), freq, depth);
}

void kel_awg_output_am::update_preview() {
    const bool mod = selected_tab() != 0;
    if (envelope)
        envelope->set_hidden(!mod);
    kel_awg_output_base::update_preview();
}

void kel_awg_output_am::update_mod_preview() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model() || !preview)
        return;
    const awg_channel_cells& cells = c->model()->ch(channel);
    std::int16_t carrier[kAwgModPoints], out[kAwgModPoints], env[kAwgModPoints];
    std::uint16_t mod[kAwgModPoints] = {};
    gen_preview_samples(channel, carrier, kAwgModPoints);
    // The table follows the output mode: ASK keys with a square whatever the modulating wave.
    c->build_mod_table((awg_ch_id_t)channel, cells.mod_wave->get(), kAwgModFull, kAwgModPoints, mod);
    awg_am_preview(carrier, mod, cells.mod_depth->get(), cells.frequency->get(), cells.mod_frequency->get(), out,
                   env);
    preview->plot(out, kAwgModPoints, kAwgPreviewFull, 0);
    if (envelope)
        envelope->plot(env, kAwgModPoints, kAwgModFull, 0);
}
