#include "kel_awg_output_fm.h"

#include "awg_model.h"
#include "awg_preview.h"
#include "kel_awg_set_contr.h"
#include "kel_wave_plotter.h"

kel_awg_output_fm::kel_awg_output_fm(kel_obj* parent, uint8_t ch) : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    make_tabs({"TI_Carrier_Name", "FM"});
    build_carrier_tab(ch);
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
