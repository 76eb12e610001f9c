#include "board/input/KeyInputLogic.h"

#include "board/api/BuzzerControl.h"
#include "board/api/KeyPanel.h"
#include "board/api/input_cells.h"

#include <atomic>

namespace {
std::atomic<std::uint8_t> g_last_code{0};
}

KeyInput key_input_from_event(std::uint8_t code, std::uint8_t state, std::uint32_t speed) {
    if (code == 0)
        code = g_last_code.load();
    else
        g_last_code.store(code);
    KeyInput in;
    in.state = state;
    in.key = static_cast<std::uint32_t>(code) | (speed << 16);
    return in;
}

KeyInput read_key_input(KeyPanel* panel) {
    KeyEvent ev;
    panel->read_data(&ev, 8);
    const KeyInput in = key_input_from_event(ev.code, ev.state, ev.speed);
    if (input_cells::voice_on() && in.state == 1)
        BuzzerControl::beep(1500, 10);
    return in;
}
