#pragma once
// The analog front end of the simulated board: the clock chip, the two offset converters,
// the four amplifiers, the relay word, the temperature files and the clock chip's reset line.
// From what the chips were sent it decodes each channel's state, which the simulated
// acquisition turns into ADC codes.
#include "board/sim/frontend/SimAmplifier.h"
#include "board/sim/frontend/SimClockChip.h"
#include "board/sim/frontend/SimHwmon.h"
#include "board/sim/frontend/SimOffsetDac.h"
#include "board/sim/frontend/SimRelayWord.h"

#include <array>

namespace osc::sim {

struct FrontEndState {
    // Vertical range index 0..12 from the (relay code, amplifier gain) pair; -1 when the
    // pair is none the board uses (or nothing was sent yet).
    int range_index = -1;
    double volts_per_div = 0;
    int coupling = -1;     // 0 DC (relay z set), 1 AC; -1 before the first relay word
    int filter_code = -1;  // amplifier bits 8..6; -1 before the first word
    // Pre-offset in converter codes from the channel's (fine X, coarse C) pair:
    // C + (X - C) x 0.029182879; valid only when both lines were latched.
    double pre_offset = 0;
    bool pre_offset_valid = false;
};

class SimFrontEnd {
public:
    static constexpr int kResetGpio = 6;

    // Attaches every chip to its node and lays out the temperature files and the GPIO files
    // below the current runtime root. False when a file could not be written.
    bool attach();
    void detach();

    FrontEndState channel_state(int ch) const;
    // Range index of a (relay code, gain value) pair; -1 for a pair the board never uses.
    static int range_of(int relay_code, int gain_value);
    static double volts_per_div(int range_index);

    SimClockChip clock;
    SimOffsetDac dac_low{"/dev/spidev0.0", 0};
    SimOffsetDac dac_high{"/dev/spidev0.1", 8};
    std::array<SimAmplifier, 4> amplifiers{SimAmplifier{"/dev/spidev0.2"}, SimAmplifier{"/dev/spidev0.3"},
                                           SimAmplifier{"/dev/spidev0.4"}, SimAmplifier{"/dev/spidev0.5"}};
    SimRelayWord relay;
    SimHwmon hwmon;

private:
    int dac_output(int line) const;
};

// The simulated board's front end in the running program; the process entry attaches it.
SimFrontEnd& sim_front_end();

} // namespace osc::sim
