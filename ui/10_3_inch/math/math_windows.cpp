#include "math_windows.h"

#include "bott_bar_links.h"
#include "kel_ch_state_math.h"

void connect_math_windows() {
    get_bott_bar_links().create_math_tile = [](kel_obj* strip, int ch) -> kel_obj* {
        return new kel_ch_state_math(strip, static_cast<uint8_t>(ch));
    };
}
