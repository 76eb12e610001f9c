#pragma once
// What the voltmeter asks of the rest of the program: the analog channels' vertical state,
// the measurement result area, the buzzer, the rear AUX OUT routing and the pass/fail AUX
// output. The program's wiring (connect_dvm, dvm_wiring.h) fills them at start-up; tests give
// their own. An empty entry answers what is true of a missing part: no channel is on,
// automatic measurement is on, the result area has room, no buzzer, nobody owns the rear AUX
// OUT routing yet, and the pass/fail AUX output is off.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

// What the voltmeter's conversion needs of one channel.
struct DvmChannelState {
    bool on = false;
    double mv_per_div = 0;     // nominal mV per division of the scale index (at least the minimum)
    double probe = 1;          // probe factor (CH1..CH4)
    double offset_volts = 0;   // the offset cell
    bool has_position = false;
    int position = 0;          // "ZeroPosition", 500 per division
    bool data_inverted = false;  // the data was taken inverted
};

struct DvmLinks {
    std::function<DvmChannelState(int ch)> channel;
    std::function<bool()> meas_on;
    std::function<void()> switch_meas_on;
    std::function<bool(int n, bool notify)> reserve_tiles;
    std::function<void(std::uint32_t hz, int ms)> beep;
    // The rear AUX OUT routing (0 off, 1 pass/fail, 2 voltmeter), notify passed on.
    std::function<void(int mode, bool notify)> set_aux_out_mode;
    std::function<bool()> pass_fail_aux_output;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = DvmLinks;
        OSC_FILLS(channel);
        OSC_FILLS(meas_on);
        OSC_FILLS(switch_meas_on);
        OSC_FILLS(reserve_tiles);
        OSC_FILLS(beep);
        OSC_FILLS(set_aux_out_mode);
        OSC_FILLS(pass_fail_aux_output);
    }
};

DvmLinks& dvm_links();
