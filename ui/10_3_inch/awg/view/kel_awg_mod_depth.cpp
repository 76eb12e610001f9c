#include "ui/10_3_inch/awg/view/kel_awg_mod_depth.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "widgets/kel_spinbox_copy.h"

namespace {
constexpr awg_value_spec kSpec = {"TI_ModDepth_Name", 15, 2, -2, 10, 3, 100, 120, 0};
[[maybe_unused]] void set_limits(keyboard_limits* l, double def, double max, double min) {
    l->def_value = def;
    l->max_value = max;
    l->min_value = min;
}
} // namespace

kel_awg_mod_depth::kel_awg_mod_depth(kel_obj* parent, uint8_t ch) : kel_awg_value_editor(parent, ch, kSpec) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!obj || !c || !c->model())
        return;
    watch(c->model()->ch(channel).mod_depth);
    refresh();
}

double kel_awg_mod_depth::cell_value() const {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    return c && c->model() ? c->model()->ch(channel).mod_depth->get() : 0;
}

void kel_awg_mod_depth::apply(double v) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_mod_depth((awg_ch_id_t)channel, true, v);
}
