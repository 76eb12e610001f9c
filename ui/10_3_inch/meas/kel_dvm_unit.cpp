#include "ui/10_3_inch/meas/kel_dvm_unit.h"

#include <cstdio>

#include "usr_lib/Assistant.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "ui/10_3_inch/meas/kel_dvm_set.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/meas_source_names.h"

namespace {
kel_dvm_control& dvm() { return kel_dvm_control::instance(); }
} // namespace

kel_dvm_unit::kel_dvm_unit(kel_obj* parent, std::uint8_t r) : kel_meter_unit(parent, r, "DVM") { build_meter(); }

bool kel_dvm_unit::readout_on() { return dvm().get_dis_switch(readout); }
MeterReadout kel_dvm_unit::copy_readout() { return dvm().get_readout(readout); }
std::uint8_t kel_dvm_unit::current_mode() { return dvm().get_mode(readout); }
std::uint32_t kel_dvm_unit::colour() { return meas_source_colour(readout); }
const char* kel_dvm_unit::source_text() { return dvm_source_name(readout); }

std::string kel_dvm_unit::unit_text() {
    YControl* y = get_y_controller();
    return GetUnit(static_cast<short>(y ? y->get_unit(readout, false) : 3));
}

void kel_dvm_unit::apply_format() {
    decimals = 4;
    digits = 5;
    integer_values = false;
}

void kel_dvm_unit::bind_cells() {
    char cell[32];
    std::snprintf(cell, sizeof cell, "dvm_mode[%d]", readout);
    dvm().bind(cell, name_label);
    dvm().bind("dvm_disp_count", value_label);
    if (YControl* y = get_y_controller())
        if (YModel* m = y->get_model(readout))
            m->bind_unit(value_label);
    value_label->add_event(get_event_update(), this, &kel_dvm_unit::cb_value);
    std::snprintf(cell, sizeof cell, "dvm_dis_switch[%d]", readout);
    dvm().bind(cell, switch_watcher);
}

void kel_dvm_unit::cb_value(kas_event_t*) {
    refresh_value();
    update_mini_titles();
}

void kel_dvm_unit::delete_handle() { dvm().set_dis_switch(readout, false, true); }

void kel_dvm_unit::click_handle() {
    dvm().set_src(readout, false);
    kel_dvm_set::new_del_instance(gScreen());
}
