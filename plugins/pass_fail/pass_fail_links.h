#pragma once
// The pass/fail controller's answers to the acquisition read (poll after each normal read,
// re-arm on a run request), the display engine (the column mask), the timebase and the
// vertical system (changes refused while the test runs) and the FFT (a depth change stops a
// running test), each a layer over the links below.
#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcqLinks.h"
#include "plugins/math/FftEngineLinks.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YLinks.h"

#include <cstdint>

struct WavePassFailLinks;

namespace pass_fail_links {
bool on();
bool running();
void check();
void rearm();
void set_operation(int op, bool notify);
bool mask(int* channel, const std::uint8_t** columns);
// Stops a running test (the FFT length moved the acquisition depth under it).
void stop_running();
// Fills the controller's environment from the running core, and puts the composition's
// pass/fail links (pass_fail_wave_links()) in place.
void connect_core();
// The frame composition's and the image step's pass/fail links, filled whole.
WavePassFailLinks pass_fail_wave_links();
} // namespace pass_fail_links

// The controller's environment in the program: the FPGA, the buzzer, prompts, the acquisition,
// the vertical and timebase controllers, the utility settings' AUX output, the storage windows'
// screenshot saver (PassFailScreenshotLinks) and the wall clock.
struct PassFailEnv;
PassFailEnv pass_fail_program_env();

template <class Base = AcqLinks>
class WithPassFailAcqLinks : public Base {
public:
    bool pass_fail_due() override { return pass_fail_links::on() && pass_fail_links::running(); }
    void pass_fail_check() override { pass_fail_links::check(); }
    void pass_fail_rearm() override { pass_fail_links::rearm(); }
};

template <class Base = XLinks>
class WithPassFailXLinks : public Base {
public:
    bool pass_fail_on() override { return pass_fail_links::on(); }
    bool pass_fail_running() override { return pass_fail_links::running(); }
    void pass_fail_set_operation(int op, bool notify) override { pass_fail_links::set_operation(op, notify); }
};

template <class Base = YLinks>
class WithPassFailYLinks : public Base {
public:
    bool pass_fail_running() override { return pass_fail_links::running(); }
};

template <class Base = AcqEngineLinks>
class WithPassFailEngineLinks : public Base {
public:
    bool pass_fail_mask(int* channel, const std::uint8_t** mask) override {
        return pass_fail_links::mask(channel, mask);
    }
};

template <class Base = FftEngineLinks>
class WithPassFailFftEngineLinks : public Base {
public:
    void stop_pass_fail() override { pass_fail_links::stop_running(); }
};
