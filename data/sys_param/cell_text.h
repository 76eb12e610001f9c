#pragma once
// Small text helpers of the cell line format.
#include <cstddef>
#include <cstdint>

// Decodes hexadecimal digits (any other character is skipped) into out, high nibble
// first, until count bytes are complete. The caller clears out first. Returns the
// number of complete bytes.
unsigned hex_str_to_bytes(const char* text, unsigned char* out, unsigned count);

// Size of a file in bytes; 0 for a null path, an empty file or one that cannot be
// opened (logged).
unsigned get_file_size(const char* path);

// The fixed-point text of a double cell: the number of decimals shrinks with the
// magnitude so that about 16 significant digits remain, never an exponent.
int format_cell_double(char* out, std::size_t size, double x);
