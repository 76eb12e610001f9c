#pragma once
// Scales 32-bit pixels with bilinear interpolation, one direction at a time (a plain copy
// when both sizes are equal). dst_stride is in pixels.
#include <cstdint>

void scale_bilinear(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, int dst_stride);
