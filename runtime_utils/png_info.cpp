#include "runtime_utils/png_info.h"

#include <cstring>

namespace {
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned be32(const std::uint8_t* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}
} // namespace

bool png_dimensions(const std::vector<std::uint8_t>& png, unsigned& width, unsigned& height) {
    // Signature, then the header chunk first: length, "IHDR", width, height.
    if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return false;
    width = be32(png.data() + 16);
    height = be32(png.data() + 20);
    return width > 0 && height > 0;
}

std::string png_size_attributes(const std::vector<std::uint8_t>& png) {
    unsigned w = 0, h = 0;
    if (!png_dimensions(png, w, h))
        return {};
    return " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
}
