#include "ui/10_3_inch/dock/kel_waterfall_line.h"

#include <string>

#include "plugins/math/FFTControl.h"
#include "ui/10_3_inch/dock/kel_manualmark_line.h"

kel_waterfall_line::kel_waterfall_line(kel_obj* parent, int16_t y, uint16_t ch)
    : kel_img(parent, (std::string(kFftLinePicDir) + "cursor/cursor_on.png").c_str()),
      channel(ch), channel8(static_cast<uint8_t>(ch)), start_y(y) {
    set_y(y);
    set_src((std::string(kFftLinePicDir) + "math/waterfall_line.png").c_str());
    fft = fft_controller_exists() ? get_fft_controller() : nullptr;
    if (fft)
        set_channel(ch);
}

void kel_waterfall_line::set_channel(uint16_t ch) {
    if (ch < 12 || ch > 15)
        return;
    channel = ch;
    channel8 = static_cast<uint8_t>(ch);
}
