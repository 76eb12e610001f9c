#pragma once
// Resizing of 32-bit images (four independent 8-bit channels per pixel) by linear
// interpolation in each direction, one separable pass per direction. The waveform windows
// stretch rendered waveform images with it and the image object resizes pictures.
//
// Images are packed row after row; the destination stride (in pixels) is its row pitch.
// A mixed channel is (a x (256 - f) + b x f) >> 8 with f the 8-bit fraction, so a weight of
// 0 reproduces a exactly and full-scale values stay full scale.
//
// When both dimensions change, the first pass goes into an intermediate image of at most
// kBilinearMaxIntermediate pixels owned by the calling thread, so concurrent calls never
// share it. Larger requests are refused.
#include <cstdint>

inline constexpr std::uint32_t kBilinearMaxIntermediate = 1048576;

// Fills dst (dw x dh, row pitch stride >= dw) with the scaled src (sw x sh). False, with the
// destination untouched, for null images, a size below 1, a stride below dw, or a two-pass
// resize whose intermediate image (sw x dh when shrinking the width, dw x sh when enlarging
// it) passes kBilinearMaxIntermediate pixels.
bool bilinear_scale(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh, int stride);
// Changes the number of rows only (sw must equal dw).
bool bilinear_scale_vertical(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh,
                             int stride);
// Changes the number of columns only (sh must equal dh).
bool bilinear_scale_horizontal(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh,
                               int stride);
