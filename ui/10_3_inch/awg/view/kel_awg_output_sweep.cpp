#include "kel_awg_output_sweep.h"

#include "awg_model.h"
#include "awg_preview.h"
#include "kel_awg_set_contr.h"
#include "kel_wave_plotter.h"

kel_awg_output_sweep::kel_awg_output_sweep(kel_obj* parent, uint8_t ch) : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    make_tabs({"TI_Carrier_Name", "SWEEP"});
    build_carrier_tab(ch);
}

void kel_awg_output_sweep::update_mod_preview() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model() || !preview)
        return;
    const awg_channel_cells& cells = c->model()->ch(channel);
    std::int16_t carrier[kAwgAccumPoints], out[kAwgModPoints];
    std::uint16_t mod[kAwgModPoints] = {};
    gen_preview_samples(channel, carrier, kAwgAccumPoints);
    c->build_mod_table((awg_ch_id_t)channel, cells.mod_wave->get(), kAwgModFull, kAwgModPoints, mod);
    const awg_accum_params p = awg_sweep_params(cells.sweep_start->get(), cells.sweep_stop->get(), cells.sweep_time->get());
    awg_accum_preview(carrier, mod, p.F, p.S, p.R, out);
    preview->plot(out, kAwgModPoints, kAwgPreviewFull, 0);
}
