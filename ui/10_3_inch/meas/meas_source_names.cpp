#include "ui/10_3_inch/meas/meas_source_names.h"

#include "core/vertical/YControl.h"
#include "core/measure/kel_meas_control.h"

namespace {

constexpr const char* kSourceNames[] = {"C1", "C2", "C3", "C4", "M1",  "M2",  "M3",  "M4",
                                        "D0", "D1", "D2", "D3", "D4",  "D5",  " D6", "D7",
                                        "D8", "D9", "D10", "D11", "D12", "D13", "D14", "D15"};
constexpr const char* kCounterNames[] = {"C1", "C2", "C3", "C4", "Trig"};

} // namespace

const char* meas_source_short_name(std::uint8_t src) {
    return src < sizeof kSourceNames / sizeof kSourceNames[0] ? kSourceNames[src] : "";
}

const char* counter_source_name(std::uint8_t src) {
    return src < sizeof kCounterNames / sizeof kCounterNames[0] ? kCounterNames[src] : "";
}

const char* dvm_source_name(std::uint8_t src) { return src < 4 ? kCounterNames[src] : ""; }

std::uint32_t meas_source_colour(std::uint8_t src) {
    if (src < MEAS_SOURCE_COUNT && kel_meas_control::is_digital_source(src))
        return kMeasDigitalColour;
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(src) : nullptr;
    return m ? (m->get_display_colour() & 0xFFFFFF) : 0xFFFFFF;
}
