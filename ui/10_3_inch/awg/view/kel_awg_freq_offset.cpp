#include "ui/10_3_inch/awg/view/kel_awg_freq_offset.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "widgets/kel_spinbox_copy.h"

namespace {
constexpr awg_value_spec kSpec = {"TI_ModFreqDev_Name", 15, 7, -6, 0, 1, 1000, 12500000, 0};
[[maybe_unused]] void set_limits(keyboard_limits* l, double def, double max, double min) {
    l->def_value = def;
    l->max_value = max;
    l->min_value = min;
}
} // namespace

kel_awg_freq_offset::kel_awg_freq_offset(kel_obj* parent, uint8_t ch) : kel_awg_value_editor(parent, ch, kSpec) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!obj || !c || !c->model())
        return;
    watch(c->model()->ch(channel).mod_freq_offset);
    refresh();
}

double kel_awg_freq_offset::cell_value() const {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    return c && c->model() ? c->model()->ch(channel).mod_freq_offset->get() : 0;
}

void kel_awg_freq_offset::apply(double v) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_freq_offset((awg_ch_id_t)channel, true, true, v);
}

void kel_awg_freq_offset::refresh() {
    kel_awg_value_editor::refresh();
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c)
        return;
    keyboard_limits l = spin->limits;
    l.title = nullptr;
    set_limits(&l, c->freq_offset_contr().def, c->freq_offset_contr().get_current_max_value(channel), c->freq_offset_contr().get_current_min_value(channel));
    spin->set_input_limits(l);
}
