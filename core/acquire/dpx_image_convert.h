#pragma once
// Colour conversion of the display engine's intensity image for the display thread.
//
// Intensity bytes: 0 = no hit. With one layer the byte is an 8-bit intensity of the single
// channel; with two layers bit 7 selects the higher channel of the pair (7-bit intensity);
// with three or four layers bits 7..6 are the channel (6-bit intensity).
#include <cstdint>

inline constexpr int kDpxColumns = 1000;
inline constexpr int kDpxRows = 200;
inline constexpr int kDpxXySize = 200;
inline constexpr std::uint32_t kPassFailViolationColour = 0xc70000;

// Which channels the layers of the image belong to.
struct DpxLayers {
    int count = 0;      // 4 while the digital channels are on
    int single = 0;     // the channel of a one-layer image
    int pair_low = 100; // the two channels of a two-layer image (100, -100 when none)
    int pair_high = -100;
};

using DpxPalette = std::uint32_t[4][256];

// The 256-entry byte-to-colour table of the main image (entry 0 stays 0).
void build_dpx_layer_table(const DpxPalette& palette, const DpxLayers& layers, std::uint32_t table[256]);
// The channel a non-zero byte was drawn for; -1 when the layers name none.
int dpx_byte_channel(const DpxLayers& layers, std::uint8_t byte);

// Pass/fail marking: pixels of `channel` in a column whose mask byte is 0 take the
// violation colour. mask: 1000 bytes, one per column.
struct DpxPassFail {
    int channel = -1;
    const std::uint8_t* mask = nullptr;
};

// Converts `rows` rows of the 1000-byte image into out (row r at out + r x pitch, `width`
// pixels; columns past 1000 are 0).
void convert_dpx_rows(const std::uint8_t* image, int rows, const std::uint32_t table[256], std::uint32_t* out,
                      int pitch, int width, const DpxLayers& layers, const DpxPassFail* pass_fail);
// The XY picture: source row r (200 bytes) to out + (199 - r) x 200, colours of `palette0`.
void convert_xy_rows(const std::uint8_t* image, const std::uint32_t palette0[256], std::uint32_t* out);

// Horizontal programming of a drawing window from its display mapping (sample = source
// points per column, insert = columns per source point).
// The window's stretch when decimating: sample / insert over its next whole number, so the
// engine's whole-point steps span the same time (2.5 -> 2.5 / 3).
float dpx_display_gain(double sample, double insert);
// The point gap: whole points per column times 10 (at most the source window's points x 10),
// as tens in the high bits and the rest in the low nibble; 16 (one point) when interpolating
// or without a source window.
std::uint32_t dpx_position_gap(double sample, double insert, std::int64_t src_left, std::int64_t src_right);
