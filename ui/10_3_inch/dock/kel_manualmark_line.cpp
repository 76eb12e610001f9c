#include "ui/10_3_inch/dock/kel_manualmark_line.h"

#include <string>

kel_manualmark_line::kel_manualmark_line(kel_obj* parent, int16_t y, uint8_t ch)
    : kel_img(parent, (std::string(kFftLinePicDir) + "cursor/cursor_on.png").c_str()), channel(ch), start_y(y) {
    set_y(y);
    set_src((std::string(kFftLinePicDir) + "math/mark_line.png").c_str());
}
