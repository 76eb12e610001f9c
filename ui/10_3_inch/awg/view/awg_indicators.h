#pragma once
// The marks a focused level or frequency editor draws beside the page's preview: the amplitude
// bar at its left, the frequency bar above it, and the ground line with the offset or level
// bar. Editors only move, re-image, stretch, show and hide the page's two indicator images.
#include <cstdint>

enum class awg_level_role { offset, high, low };

// Where the ground line and the offset or level bar go for a preview whose top is py and
// height ph; amplitude and offset in volts.
struct awg_level_marks {
    int ground_y = 0; // the ground line's row
    bool long_bar = false; // a bar ("amp_ind.png"), else a short mark ("offset.png")
    int top = 0; // the bar's or mark's top row
    int height = 0;
};
awg_level_marks awg_level_geometry(awg_level_role role, int py, int ph, double amp, double offset);

void awg_show_amp_indicator();
void awg_show_freq_indicator();
// The ground line and the level bar, shown; then placed for the channel's present values.
void awg_show_level_indicators(awg_level_role role, uint8_t channel);
void awg_place_level_indicators(awg_level_role role, uint8_t channel);
void awg_hide_indicators();
