#pragma once
// One percent threshold level (high, middle or low) of one source, edited by knob steps and the
// percent keyboard. The box keeps no value: its text follows the level's cell, whatever moved it
// (this box, the model's cascade that keeps high > middle > low, the reset, remote control).
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_knob_box.h"

class kel_meas_set_threshold_percent : public kel_knob_box {
public:
    enum : std::uint8_t { kHigh = 0, kMid = 1, kLow = 2 };

    // src 0..7 (C1..C4, M1..M4), level 0..2; flag goes to the knob box unchanged.
    kel_meas_set_threshold_percent(kel_obj* parent, const char* title, std::uint8_t flag, std::uint8_t src,
                                   std::uint8_t level);
    ~kel_meas_set_threshold_percent() override;

    std::uint8_t get_src() const { return src; }
    std::uint8_t get_level() const { return level; }
    // The level as the model holds it.
    int read_level() const;

private:
    void cb_threshold_percent(kas_event_t* e);
    void cb_keyboard_input(kas_event_t* e);
    void update_text(kas_event_t* e);
    void write_level(int percent);

    std::uint8_t src = 0;
    std::uint8_t level = 0;
    char input_text[20] = {};
    keyboard_limits limits;
};
