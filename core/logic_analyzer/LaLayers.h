#pragma once
// The logic analyzer's answers stacked on the links of the vertical controller, the timebase
// and the trigger hardware side (core_init installs them): with the analyzer on, CH3 and CH4
// carry the digital inputs; the trigger takes the digital groups' thresholds from here.
#include "core/logic_analyzer/Logic_Analyzer_Control.h"

#include <cstdint>

// Whether the process's analyzer exists and is on.
bool la_is_active();
// The threshold of digital group 0 (D0-D7) or 1 (D8-D15) in millivolts; false without an
// analyzer or for another group.
bool la_digital_threshold(int group, double* millivolts);

template <class Base>
class WithLaYLinks : public Base {
public:
    bool la_active() override { return la_is_active(); }
};

template <class Base>
class WithLaXLinks : public Base {
public:
    bool la_active() override { return la_is_active(); }
};

template <class Base>
class WithLaTriggerLinks : public Base {
public:
    bool la_active() override { return la_is_active(); }
};

// The acquisition's calls into the analyzer: whether it is on, the probe, switching it off
// when the probe is gone, the read after each acquisition, the display words after the
// transformation, clearing the data, and the scan read.
bool la_probe_plugged();
void la_switch_off();
void la_read_acquisition(bool running, bool new_acq);
void la_build_display();
void la_clear();
void la_read_scan(std::int64_t per_column, std::int64_t capacity, std::int64_t count, std::int64_t skip, bool scan);
void la_restart_scan();

template <class Base>
class WithLaAcqLinks : public Base {
public:
    bool la_on() override { return la_is_active(); }
    bool logic_probe_plugged() override { return la_probe_plugged(); }
    void la_off() override { la_switch_off(); }
    void la_read(bool running, bool new_acq) override { la_read_acquisition(running, new_acq); }
    void la_transform() override { la_build_display(); }
    void la_clear_data() override { la_clear(); }
};

// The converter set-up asks whether the digital channels are on (they need its four-input mode).
template <class Base>
class WithLaCore : public Base {
public:
    bool digital_channels_on() override { return la_is_active(); }
};

template <class Base>
class WithLaEngineLinks : public Base {
public:
    void la_scan_read(std::int64_t e, std::int64_t end, std::int64_t cnt, std::int64_t g, bool scan,
                      bool complete) override {
        Base::la_scan_read(e, end, cnt, g, scan, complete);
        if (la_is_active())
            la_read_scan(e, end, cnt, g, scan);
    }
    void la_scan_restart() override {
        Base::la_scan_restart();
        la_restart_scan();
    }
};
