#include "ui/10_3_inch/awg/view/kel_awg_freq_jump.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "widgets/kel_spinbox_copy.h"

namespace {
constexpr awg_value_spec kSpec = {"TI_FREQ_JUMP", 15, 7, -6, 0, 1, 1000, 50000000, 0};
[[maybe_unused]] void set_limits(keyboard_limits* l, double def, double max, double min) {
    l->def_value = def;
    l->max_value = max;
    l->min_value = min;
}
} // namespace

kel_awg_freq_jump::kel_awg_freq_jump(kel_obj* parent, uint8_t ch) : kel_awg_value_editor(parent, ch, kSpec) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!obj || !c || !c->model())
        return;
    watch(c->model()->ch(channel).mod_freq_jump);
        watch(c->model()->ch(channel).base_wave);
    refresh();
}

double kel_awg_freq_jump::cell_value() const {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    return c && c->model() ? c->model()->ch(channel).mod_freq_jump->get() : 0;
}

void kel_awg_freq_jump::apply(double v) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_freq_jump((awg_ch_id_t)channel, true, v);
}

void kel_awg_freq_jump::refresh() {
    kel_awg_value_editor::refresh();
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c)
        return;
    keyboard_limits l = spin->limits;
    l.title = nullptr;
    set_limits(&l, c->freq_jump_contr().def, c->freq_jump_contr().get_current_max_value(channel), c->freq_jump_contr().get_current_min_value(channel));
    spin->set_input_limits(l);
}
