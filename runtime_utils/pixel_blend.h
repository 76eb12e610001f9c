#pragma once
// Pixel routines on rows of 4-byte pixels in the display's colour format: bytes 0, 1, 2 are
// blue, green, red and byte 3 is alpha. 3-byte output packs the three colour bytes without
// gaps. Counts are in pixels. No routine allocates memory.
//
// The rows are worked in groups of 8 pixels written as plain loops over fixed-size blocks,
// which the compiler turns into vector code (16-bit lanes: every sum below fits in 16 bits).
#include <cstdint>

// Output forms of blend_const_alpha.
enum : int {
    BLEND_OUT_32 = 0, // 4-byte pixels, alpha byte from the second row
    BLEND_OUT_24 = 1, // 3-byte pixels
};

// Constant-opacity blend: per colour byte s = P * (255 - alpha) + Q * alpha; pixels of the
// whole groups of 8 from the start give (s + 128) >> 8, the n mod 8 pixels at the end give
// s >> 8. The weights add up to 255 against a divisor of 256, so even alpha 255 stays a little
// below Q (255 gives 254). `first` and `out` may be the same buffer (the renderer blends its
// draw buffer in place).
void blend_const_alpha(const uint8_t* first, const uint8_t* second, uint8_t* out, uint32_t count,
                       uint8_t alpha, int form);
// The 4-byte form of the constant-opacity blend.
void blend_const_alpha32(const uint8_t* first, const uint8_t* second, uint8_t* out, uint32_t count,
                         uint8_t alpha);
// Forwards to blend_const_alpha.
void blend_pixels(const uint8_t* first, const uint8_t* second, uint8_t* out, uint32_t count,
                  uint8_t alpha, int form);

// Per-pixel-alpha overlays: with a = the overlay pixel's alpha each colour byte becomes
// (base * (255 - a) + over * a) >> 8. An overlay alpha of 0 leaves base * 255 >> 8.
// 4-byte output, alpha byte from the base.
void blend_overlay32(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count);
// 4-byte output, alpha byte from the overlay.
void blend_overlay32_top_alpha(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count);
// 3-byte output; count is a multiple of 8 (a remainder is left out).
void blend_overlay24(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count);
// Bytes 0..2 of each pixel; count is a multiple of 8 (a remainder is left out).
void pack_rgb24(const uint8_t* row, uint8_t* out, uint32_t count);

inline constexpr uint32_t kOverlayRowPixels = 1280;
// Whole rows of 1280 pixels blended to 3-byte rows (3840 bytes each) one after another; a
// partial last row and a count below 1280 write nothing.
void blend_overlay_rows(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count);

inline constexpr int kComposeMaxSide = 1280;
// A 3-byte picture of width x height: the upper frame (per-pixel alpha, rows of `width`
// pixels) laid over the lower image (w x h pixels, rows of w) placed at (x, y). Outside the
// rectangle the upper frame's pixels are packed as they are. -1 (nothing written) when a
// pointer is null, a size or position is negative, width or height exceeds 1280, or the
// rectangle does not lie inside the frame (x + w > width or y + h > height); else 0.
int compose_frame24(const uint8_t* lower, int x, int y, int w, int h, const uint8_t* upper, uint8_t* out,
                    int width, int height);
