#pragma once
// The pictures that carry a small drawing of what they do rather than a plain sign: the
// faces of the twenty applications (launcher, toolbar editor and toolbar), the recording and
// playback buttons of the record and navigation windows, the top bar's APPS button and its
// logo plate with the program's monogram. All our own flat vector drawings.
#include "tools/picture_gen/picture_canvas.h"

#include <string>
#include <vector>

namespace pic {

struct DrawnPicture {
    std::string path; // below picture_suc
    Canvas canvas;
};

std::vector<DrawnPicture> drawn_pictures();

} // namespace pic
