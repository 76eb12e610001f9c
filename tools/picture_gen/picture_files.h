#pragma once
// The picture files: PNG for the widget pictures, a 24-bit BMP for the upgrade program.
#include "tools/picture_gen/picture_canvas.h"

#include <string>

namespace pic {

// False when the file cannot be written.
bool write_png(const std::string& path, const Canvas& c);
bool write_bmp(const std::string& path, const Canvas& c);

} // namespace pic
