#include "ui/10_3_inch/awg/view/kel_awg_output_sweep.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_start_stop_freq.h"
#include "ui/10_3_inch/awg/view/kel_awg_sweep_time.h"
#include "ui/10_3_inch/awg/view/kel_awg_sweep_type.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_wave_plotter.h"

kel_awg_output_sweep::kel_awg_output_sweep(kel_obj* parent, uint8_t ch) : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    make_tabs({"TI_Carrier_Name", "SWEEP"});
    build_carrier_tab(ch);
    kel_obj* tab = tab_view->get_tab(1);
    type = new kel_awg_sweep_type(tab, ch);
    type->set_pos(10, 10);
    start = new kel_awg_start_stop_freq(tab, ch, 0);
    start->set_pos(10, 60);
    stop = new kel_awg_start_stop_freq(tab, ch, 1);
    stop->set_pos(10, 110);
    time = new kel_awg_sweep_time(tab, ch);
    time->set_pos(10, 160);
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
