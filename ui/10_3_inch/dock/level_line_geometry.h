#pragma once
// Placement arithmetic of the overlays drawn over a waveform area: channel position markers
// and the trigger and decode level lines. Kept apart from the objects so the rules can be
// checked without a display.
#include <cstdint>

// Vertical positions count 500 units per division, 4000 for the full area height.
constexpr float kLevelUnitsPerArea = 4000.0f;

struct ch_pos_place {
    int16_t marker_y = 0; // top of the marker picture
    int16_t angle = 0;    // tenths of a degree: 0, 900 (below the area), -900 (above)
    float y = 0.0f;       // the marker's centre line, limited to the area
};
// Zero position pos of a channel in an area of height s (its half is half) centred on c.
ch_pos_place place_ch_pos_marker(int pos, int s, int half, int c, int marker_h);

struct level_line_place {
    float pos_y = 0.0f;   // unclamped y of the level
    int16_t line_y = 0;   // top of the line picture, the whole line inside the area
    int16_t marker_y = 0; // top of the marker, centred on the level or on the edge
};
// A level d units above the area middle (positive upwards) in an area of height h.
level_line_place place_level_line(int d, int h, int middle, int line_h, int marker_h);

// Units of vertical position a drag of `pixels` stands for when units_per_area span h
// pixels; false (nothing to do) while the area has no height yet.
bool drag_units(int pixels, int h, float units_per_area, float* units);

// The display colour (0xRRGGBB) of a channel as its model reports it; a model without its own
// colour setting shows the channel's standard colour (CH1 yellow, CH2 cyan, CH3 green, CH4
// magenta; the others light blue).
uint32_t channel_display_rgb(int channel);
