#pragma once
// The intensity palette of the waveform display: 4 blocks of 256 colours 0x00RRGGBB, one per
// analog channel, indexed by hit level. A rebuild is made aside and published whole, so the
// display thread never reads a half-built table.
#include <cstdint>

inline constexpr int kPaletteChannels = 4;
inline constexpr int kPaletteLevels = 256;
using wave_palette_t = uint32_t[kPaletteChannels][kPaletteLevels];

// intensity in percent (clamped to 0..100). Returns the published table.
const wave_palette_t* build_wave_palette(int intensity, bool colour_grade, bool invert, bool keep_all);
// The table last published (all zero before the first build).
const wave_palette_t* current_wave_palette();
// Entry 128 of the channel's block; 0 outside 0..3.
uint32_t get_palette_entry(short channel);
// 4096: the table's size in bytes.
int get_palette_size();

// The hue scale of the colour grade (256 entries, entry 0 untouched).
void build_gradient_palette(uint32_t* out, int intensity, bool invert);
uint32_t hsl_to_rgb(double hue, double sat, double light, double factor);

// Bit n set while analog channel n is on; the vertical side installs the hook. Without a
// hook every channel counts as on (0xfffff).
using channel_mask_fn = uint32_t (*)();
void set_channel_open_mask_hook(channel_mask_fn fn);
uint32_t channel_open_mask();
