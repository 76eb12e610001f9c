#include "ui/10_3_inch/awg/view/kel_awg_start_stop_freq.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "widgets/kel_spinbox_copy.h"

namespace {
awg_value_spec spec_of(int end) {
    return {end ? "STOP_FREQ" : "START_FREQ", 15, 7, -6, 0, 1, 1000, 12500000, 0};
}
} // namespace

kel_awg_start_stop_freq::kel_awg_start_stop_freq(kel_obj* parent, uint8_t ch, int e)
    : kel_awg_value_editor(parent, ch, spec_of(e)), end(e) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!obj || !c || !c->model())
        return;
    const awg_channel_cells& cells = c->model()->ch(channel);
    watch(cells.sweep_start);
    watch(cells.sweep_stop);
    watch(cells.base_wave); // the stop frequency's maximum is the base wave's
    refresh();
}

double kel_awg_start_stop_freq::cell_value() const {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return 0;
    const awg_channel_cells& cells = c->model()->ch(channel);
    return end ? cells.sweep_stop->get() : cells.sweep_start->get();
}

void kel_awg_start_stop_freq::refresh() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c)
        return;
    spin->set_value_quiet(cell_value());
    keyboard_limits l = spin->limits;
    l.title = nullptr;
    l.type = 1;
    l.def_value = c->start_stop_contr().def;
    l.max_value = c->start_stop_contr().get_current_max_value(channel, end != 0);
    l.min_value = c->start_stop_contr().get_current_min_value(channel, end != 0);
    spin->set_input_limits(l);
}

void kel_awg_start_stop_freq::apply(double v) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_sweep_start_stop_freq((awg_ch_id_t)channel, end, true, v);
}
