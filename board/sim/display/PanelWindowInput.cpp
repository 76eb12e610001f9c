#include "board/sim/display/PanelWindowInput.h"

#include "board/sim/panel/SimInputApi.h"

namespace osc::sim {

SimWindowInput panel_window_input() {
    SimWindowInput in;
    in.press_key = [](std::uint8_t code) { press_key(code); };
    in.turn_knob = [](std::uint8_t code, int steps) { turn_knob(code, steps, 0); };
    in.touch_down = [](int x, int y) { touch_down(x, y); };
    in.touch_move = [](int x, int y) { touch_move(x, y); };
    in.touch_up = [] { touch_up(); };
    in.mouse_move = [](int dx, int dy) { mouse_move(dx, dy); };
    in.mouse_button = [](bool pressed) { mouse_button(pressed); };
    return in;
}

} // namespace osc::sim
