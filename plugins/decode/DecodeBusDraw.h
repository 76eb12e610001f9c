#pragma once
// The drawing of a decoded bus on a waveform area: every record of the bus becomes a framed
// segment with its label and value, joined by the bus's idle line, and the bus carries its
// tag "B1".."B4" at the left edge.
#include "usr_lib/draw/wave_canvas.h"

class DecodeRecordStore;

struct DecodeDrawRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Draws bus 0..3 into rect (pixels of the canvas); zoom_view 1 maps the records onto the
// area-zoom window instead of the main timebase.
void draw_decode_bus(DecodeRecordStore* store, wave_canvas* painter, const DecodeDrawRect& rect, int zoom_view,
                     int bus);
// One field segment between pixel columns from and to of rect (band y0 .. y0 + 36).
void draw_decode_segment(wave_canvas* painter, const DecodeDrawRect& rect, int y0, double from, double to,
                         std::uint32_t value, std::uint8_t code_flag, int bus);
// The decoded buses' overlay of the analog waveform windows (every bus of the program's
// store), filled whole.
struct WaveOverlay;
WaveOverlay decode_wave_overlay();
