#include "ui/10_3_inch/awg/view/kel_awg_output_fsk.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_freq_jump.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_freq.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_wave_plotter.h"

kel_awg_output_fsk::kel_awg_output_fsk(kel_obj* parent, uint8_t ch) : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    make_tabs({"TI_Carrier_Name", "FSK"});
    build_carrier_tab(ch);
    kel_obj* tab = tab_view->get_tab(1);
    rate = new kel_awg_mod_freq(tab, ch, "TI_RATE");
    rate->set_pos(10, 10);
    hop = new kel_awg_freq_jump(tab, ch);
    hop->set_pos(10, 60);
}

void kel_awg_output_fsk::update_mod_preview() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model() || !preview)
        return;
    const awg_channel_cells& cells = c->model()->ch(channel);
    std::int16_t carrier[kAwgAccumPoints], out[kAwgModPoints];
    std::uint16_t mod[kAwgModPoints] = {};
    gen_preview_samples(channel, carrier, kAwgAccumPoints);
    c->build_mod_table((awg_ch_id_t)channel, cells.mod_wave->get(), kAwgModFull, kAwgModPoints, mod);
    const awg_accum_params p = awg_fsk_params(cells.frequency->get(), cells.mod_freq_jump->get(), cells.mod_frequency->get());
    awg_accum_preview(carrier, mod, p.F, p.S, p.R, out);
    preview->plot(out, kAwgModPoints, kAwgPreviewFull, 0);
}
