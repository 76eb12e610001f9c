#pragma once
// What a PNG's header says about the picture, for the reports that embed screen pictures.
#include <cstdint>
#include <string>
#include <vector>

// The width and height of the PNG's header chunk; false when the bytes are no PNG.
bool png_dimensions(const std::vector<std::uint8_t>& png, unsigned& width, unsigned& height);
// The attributes that give an HTML picture the PNG's own size, as ` width="W" height="H"`;
// empty when the size is unknown (a browser then takes the picture's own).
std::string png_size_attributes(const std::vector<std::uint8_t>& png);
