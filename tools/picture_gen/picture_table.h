#pragma once
// The plain pictures: the shape, the sign drawn over it and the small sketch a row of the
// picture table names, and the drawers that turn a row into pixels.
#include "tools/picture_gen/picture_canvas.h"

#include <cstdint>

namespace pic {

// vline and hline: a 2-pixel line of the fill colour along the middle of a transparent picture.
enum class Shape {
    rect, round_rect, pill, switch_off, switch_on, arrow, frame, close_cross, circle, question, gear, vline, hline,
    // Measurement pictures: histogram placeholder, statistics axes, amplitude method sketches
    // (the radius field picks the variant: 0 normal, 1 upper, 2 lower, 3 both).
    bars, axes, threshold
};
// A white sign drawn over the shape (keyboard keys).
// stop and play: the outline of a square and of a right-pointing triangle (the run/stop state).
// video: a screen with a sync pulse under it; window: two level lines with a trace crossing
// them; pattern: a run of high and low bits. The input path's signs: dc a solid line over a
// dashed one, ac one period of a sine, ground the earth sign, wire a plain line (the input is
// not grounded). The channel tile's small signs (tile_*) are the same input path signs drawn to
// the picture's size, and its invert state as a pulse, upright or upside down.
enum class Glyph { none, left, right, up, down, back, shaft_left, shaft_right, plus, minus, magnifier, stop, play,
                   video, window, pattern, dc, ac, ground, wire, tile_dc, tile_ac, tile_ground, tile_upright,
                   tile_inverted };
// A small scope-screen drawing over the shape (the pictures of the help pages).
// wiring: a supply, the device under test and the probes between them (the power-analysis
// wiring diagrams; the radius field picks the variant: 0 voltage and current, 1 current only,
// 2 input and output voltage, 3 one voltage). bode_wiring: the generator, the device under test
// and the two channels of a frequency-response measurement.
enum class Sketch { none, sine, edge, pulse, spectrum, cursors, bus, wiring, bode_wiring };

struct Picture {
    const char* path; // below picture_suc
    int w, h;
    Shape shape;
    uint32_t fill;   // 0xAARRGGBB
    uint32_t border; // 0xAARRGGBB, alpha 0: none
    int radius;
    Glyph glyph = Glyph::none;
    Sketch sketch = Sketch::none;
    // Transparent rows above the drawn shape: a picture placed above its parent's top edge
    // shows its whole face inside the parent.
    int clear_top = 0;
};

// The shape with its fill and border.
void draw(const Picture& p, Canvas& c);
// The sign over the shape.
void draw_glyph(const Picture& p, Canvas& c);
// The scope-screen or wiring sketch over the shape.
void draw_sketch(const Picture& p, Canvas& c);

} // namespace pic
