#include "ui/10_3_inch/awg/view/kel_awg_output_fm.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_freq_offset.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_freq.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_wave.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_wave_plotter.h"

kel_awg_output_fm::kel_awg_output_fm(kel_obj* parent, uint8_t ch) : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    make_tabs({"TI_Carrier_Name", "FM"});
    kel_obj* tab = tab_view->get_tab(1);
    mod_wave = new kel_awg_mod_wave(tab, ch);
    mod_wave->set_pos(10, 10);
    build_carrier_tab(ch);
    freq = new kel_awg_mod_freq(tab, ch, nullptr);
    freq->set_pos(10, 110);
    deviation = new kel_awg_freq_offset(tab, ch);
    deviation->set_pos(10, 160);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model()) {
        c->model()->ch(ch).mod_wave->bind(freq);
        awg_mod_layout(c->model()->ch(ch).mod_wave->get(), freq, deviation);
    }
    freq->add_event(get_event_update(), this, &kel_awg_output_fm::cb_mod_wave);
}

void kel_awg_output_fm::cb_mod_wave(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && c->model())
        awg_mod_layout(c->model()->ch(channel).mod_wave->get(), freq, deviation);
}

void kel_awg_output_fm::update_mod_preview() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model() || !preview)
        return;
    const awg_channel_cells& cells = c->model()->ch(channel);
    std::int16_t carrier[kAwgAccumPoints], out[kAwgModPoints];
    std::uint16_t mod[kAwgModPoints] = {};
    gen_preview_samples(channel, carrier, kAwgAccumPoints);
    c->build_mod_table((awg_ch_id_t)channel, cells.mod_wave->get(), kAwgModFull, kAwgModPoints, mod);
    const awg_accum_params p = awg_fm_params(cells.frequency->get(), cells.mod_freq_offset->get(), cells.mod_frequency->get());
    awg_accum_preview(carrier, mod, p.F, p.S, p.R, out);
    preview->plot(out, kAwgModPoints, kAwgPreviewFull, 0);
}
