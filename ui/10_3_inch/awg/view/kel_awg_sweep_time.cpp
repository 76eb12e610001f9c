#include "ui/10_3_inch/awg/view/kel_awg_sweep_time.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "widgets/kel_spinbox_copy.h"

namespace {
constexpr awg_value_spec kSpec = {"SWEEP_TIME", 15, 2, -3, 2, 0, 1, 500, 0.001};
[[maybe_unused]] void set_limits(keyboard_limits* l, double def, double max, double min) {
    l->def_value = def;
    l->max_value = max;
    l->min_value = min;
}
} // namespace

kel_awg_sweep_time::kel_awg_sweep_time(kel_obj* parent, uint8_t ch) : kel_awg_value_editor(parent, ch, kSpec) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!obj || !c || !c->model())
        return;
    watch(c->model()->ch(channel).sweep_time);
    refresh();
}

double kel_awg_sweep_time::cell_value() const {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    return c && c->model() ? c->model()->ch(channel).sweep_time->get() : 0;
}

void kel_awg_sweep_time::apply(double v) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_sweep_time((awg_ch_id_t)channel, true, v);
}
