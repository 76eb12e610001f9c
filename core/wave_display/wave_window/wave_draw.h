#pragma once
// Software drawing into the shared screen buffer of the waveform area: 424 rows of 1000
// pixels of 32-bit colour 0x00RRGGBB, written as they are (no blending). Pixel (x, y) is
// word y * 1000 + x. Every write goes through the offset check of get_pix_ptr: an offset past
// the buffer is logged with its coordinates and ends the primitive; a negative one ends it
// silently.
//
// Sample values are ADC-code-like floats, 2048 at the centre and 4000 codes over the full
// height; FLT_MAX marks an invalid sample or column. A trace is a column array of 2 x n
// floats: the column minima in [0, n), the maxima in [n, 2n).
//
// These run on the acquisition thread inside the frame composition, under the lock of the
// window being drawn; they take no lock themselves.
#include <cfloat>
#include <cstdint>

class WaveWindow;

inline constexpr int kScreenWidth = 1000;
inline constexpr int kScreenHeight = 424;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
inline constexpr float kInvalidSample = FLT_MAX;

// A rectangle of the waveform area. Packed form: x in bits 0..15, y in 16..31, width in
// 32..47, height in 48..63.
struct WaveRect {
    std::int16_t x = 0, y = 0, width = 0, height = 0;

    std::uint64_t pack() const {
        return std::uint64_t(std::uint16_t(x)) | std::uint64_t(std::uint16_t(y)) << 16 |
               std::uint64_t(std::uint16_t(width)) << 32 | std::uint64_t(std::uint16_t(height)) << 48;
    }
    static WaveRect unpack(std::uint64_t v) {
        return {std::int16_t(v & 0xFFFF), std::int16_t(v >> 16 & 0xFFFF), std::int16_t(v >> 32 & 0xFFFF),
                std::int16_t(v >> 48 & 0xFFFF)};
    }
};

// The shared screen buffer (null until the first window allocates it) and its allocation, a
// block of a ring frame's size. The block behind it changes at every hand-over of a composed
// frame (it trades places with the ring's write frame, under the list mutex): take the address
// anew for each drawing, never keep it.
std::uint32_t* get_screen_buffer();
std::uint32_t* ensure_screen_buffer();
// The composition's hand-over: the screen buffer's block becomes the ring's write frame and
// the write frame's former block the screen buffer. False (nothing changed) without either.
class FrameRing;
bool hand_screen_buffer_to(FrameRing* ring);

// Address of pixel (x, y) or null: past the buffer (logged), negative offset (silent), no
// buffer (logged).
std::uint32_t* get_pix_ptr(std::int16_t x, std::int16_t y);

// The row of value v in a rectangle of height h, from the rectangle's top.
inline double wave_y_from_code(double v, double h) {
    return h * 0.5 + (2048.0 - v) * h / 4000.0;
}

// Bresenham line from (x0, y0) to (x1, y1) inclusive, both ends first clamped into the
// rectangle. Dashed: 5 pixels drawn, 4 skipped, from the first pixel. False when the walk
// met an offset outside the buffer before the end point.
bool draw_line_clipped(const WaveRect& rect, int x0, int y0, int x1, int y1, std::uint32_t colour,
                       bool dashed = false);

// One of the two 24 x 24 marker glyphs (0 filled down-pointing triangle, 1 its outline) with
// its top-left corner at (x, y). Returns the row after the glyph, or the glyph number when
// refused (x > 999, glyph > 1, y negative).
int draw_glyph(int x, int y, int glyph, std::uint32_t colour);

// Dotted lines with a float step (1 = solid). A step that is not positive draws solid: it
// would never move on. See the source for the end rules.
bool draw_hline(int from, int to, int y, std::uint32_t colour, float step);
bool draw_vline(int from, int to, int x, std::uint32_t colour, float step);

// n samples into m columns of minima and maxima (one pass). Samples 0, 4096 and FLT_MAX are
// ignored; a column that counted none keeps its outputs. Always true.
bool decimate_min_max(const float* src, int n, float* min_out, float* max_out, int m);
// decimate_min_max when every pointer is set and n >= m; false otherwise.
bool decimate_checked(const float* src, int n, float* min_out, float* max_out, int m);
// A column array of n columns into one of m columns (m <= 1000). A column no sample reached
// stays FLT_MAX. Nothing happens for null arrays, n < m or m > 1000.
void compress_min_max(const float* src, int n, float* dst, int m);

// Draws a column array of n columns as a continuous trace into the rectangle; the column of
// sample `start` goes to the rectangle's left edge, wrapping round (scan display). Invalid
// columns leave a gap without a connecting segment. The window is the caller's (may be
// null); the drawing goes to the shared screen buffer.
void line_wave(WaveWindow* window, const float* src, long start, std::uint32_t colour, int n,
               const WaveRect& rect);
