#include "ui/10_3_inch/awg/view/kel_awg_mod_freq.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"

namespace {
awg_value_spec spec_of(const char* caption) {
    return {caption ? caption : "TI_ModFreq_Name", 15, 4, -3, 0, 1, 100, 50000, 0.002};
}
} // namespace

kel_awg_mod_freq::kel_awg_mod_freq(kel_obj* parent, uint8_t ch, const char* caption)
    : kel_awg_value_editor(parent, ch, spec_of(caption)) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!obj || !c || !c->model())
        return;
    watch(c->model()->ch(channel).mod_frequency);
    refresh();
}

double kel_awg_mod_freq::cell_value() const {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    return c && c->model() ? c->model()->ch(channel).mod_frequency->get() : 0;
}

void kel_awg_mod_freq::apply(double v) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_mod_freq((awg_ch_id_t)channel, true, v);
}
