#include "ui/10_3_inch/meas/kel_counter_unit.h"

#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "core/counter/kel_counter_control.h"
#include "ui/10_3_inch/meas/kel_counter_set.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/meas_source_names.h"

namespace {
kel_counter_control& counter() { return kel_counter_control::instance(); }
// The unit table entries of the value formatter by mode: Hz, s, hits.
constexpr short kModeUnits[] = {2, 1, 26};
} // namespace

kel_counter_unit::kel_counter_unit(kel_obj* parent, std::uint8_t r) : kel_meter_unit(parent, r, "COUNTER") {
    build_meter();
}

const char* kel_counter_unit::mode_unit(std::uint8_t mode) {
    return GetUnit(mode < sizeof kModeUnits / sizeof kModeUnits[0] ? kModeUnits[mode] : UNIT_NONE);
}

bool kel_counter_unit::readout_on() { return counter().get_dis_switch(readout) != 0; }
MeterReadout kel_counter_unit::copy_readout() { return counter().get_readout(readout); }
std::uint8_t kel_counter_unit::current_mode() { return counter().get_mode(readout); }
const char* kel_counter_unit::source_text() { return counter_source_name(readout); }

std::uint32_t kel_counter_unit::colour() {
    return readout == kel_counter_control::kTriggerReadout ? kCounterTrigColour : meas_source_colour(readout);
}

const char* kel_counter_unit::no_value_text() {
    return current_mode() == kel_counter_control::kFrequency ? "<2Hz" : "---";
}

void kel_counter_unit::bind_cells() {
    counter().bind_mode(readout, name_label);
    if (TriggerControl* t = get_trigger_controller())
        t->bind_trigger_src(0, src1_label);
    src1_label->add_event(get_event_update(), this, &kel_counter_unit::cb_trigger_source);
    counter().bind_disp_count(value_label);
    counter().bind_effective_digits(value_label);
    value_label->add_event(get_event_update(), this, &kel_counter_unit::cb_value);
    counter().bind_dis_switch(readout, switch_watcher);
    if (TriggerControl* t = get_trigger_controller())
        t->bind_trigger_src_select(readout == kel_counter_control::kTriggerReadout ? 0 : readout, switch_watcher);
}

void kel_counter_unit::cb_trigger_source(kas_event_t*) {
    // Only the trigger-source readout measures what the trigger source is.
    if (readout == kel_counter_control::kTriggerReadout)
        counter().clear_readout(readout);
}

void kel_counter_unit::cb_value(kas_event_t*) { refresh_value(); }

void kel_counter_unit::delete_handle() { counter().set_dis_switch(readout, false, true); }

void kel_counter_unit::click_handle() {
    counter().set_src(readout, false);
    kel_counter_set::new_del_instance(gScreen());
}
