#pragma once
// The ":DISPlay" command group: the display settings (drawing mode, grid, persistence, colour
// temperature, brightnesses, window opacity), the display clear, and pictures of the screen:
// a 24-bit BMP, PNG or JPEG block, and an LZO1X-1 compressed BMP.
//
// BMP picture: 54-byte header (width 1024, height -600 so rows run top down, 24 bits, no
// compression), then 600 rows of 1024 pixels of blue, green, red without padding: 1,843,254
// bytes. The compressed picture's block is the LZO1X-1 stream of that BMP followed by the
// four bytes 89 AB CD EF, which the block length counts.
#include <cstddef>
#include <cstdint>

#include "plugins/scpi/parser/scpi_types.h"

inline constexpr std::size_t SCPI_BMP_HEADER_SIZE = 54;
inline constexpr std::size_t SCPI_BMP_SIZE = 1843254;

// Registers the group (once; later calls do nothing).
void scpi_cmd_display_register();

// The 54-byte header of the screen BMP.
void scpi_display_bmp_header(std::uint8_t* out);
