#include "kel_awg_output_am.h"

#include "awg_model.h"
#include "awg_preview.h"
#include "kel_awg_set_contr.h"
#include "kel_wave_plotter.h"
#include "lvgl.h"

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
