#pragma once
// Bilinear scaling of a 32-bit 0x00RRGGBB image, each colour byte interpolated on its own.
#include <cstdint>

// Scales the sw x sh source (rows of sw words) onto dw x dh pixels of dst, whose rows are
// dst_pitch words apart. Nothing happens for an empty source or destination.
void scale_image(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh, int dst_pitch);
