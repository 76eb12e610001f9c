#pragma once
// The one way a test or the simulated front panel window drives the instrument's inputs:
// front-panel keys and knobs (key-panel microcontroller on its pseudo-terminal), the touch
// screen and the mouse (event FIFOs below the runtime root) and the probe sockets
// (channel-board microcontroller on its pseudo-terminal). Every call returns at once after
// the bytes are written; false when the simulated part is not running or the write failed.
#include <cstdint>
#include <string>

namespace osc::sim {

// Starts the simulated key panel, channel board, touch screen and mouse nodes below the
// runtime root ("/dev/ttyS3", "/dev/ttyS9", input event FIFOs, the buzzer node). Safe to
// call twice; stop_sim_panel ends them.
bool start_sim_panel();
void stop_sim_panel();
bool sim_panel_running();

// Front-panel keys: one record {code, 1} then {code, 0}; key_state sends one record.
bool press_key(std::uint8_t code);
bool key_state(std::uint8_t code, bool pressed);
// Knob steps: `steps` press records of the direction code, `interval_ms` apart (0 = one
// write with all records).
bool turn_knob(std::uint8_t direction_code, int steps, int interval_ms);

// Touch screen (screen pixels): down, moves, up.
bool touch_down(int x, int y);
bool touch_move(int x, int y);
bool touch_up();
// A finger slides from (x0, y0) to (x1, y1) in `steps` moves, `interval_ms` apart.
bool slide(int x0, int y0, int x1, int y1, int steps, int interval_ms);

// Mouse: plugging makes the node appear (the hot-plug side reads the node's presence),
// relative moves, the left button and wheel notches (+1 forward, -1 back).
bool plug_mouse(bool present);
bool mouse_move(int dx, int dy);
bool mouse_button(bool pressed);
bool mouse_click();
bool mouse_wheel(int notches);

// Probe sockets of the channel board (channel 0..3). `identification` is the board's
// text "id,type,serial,ratio" sent when the instrument asks for it.
bool plug_probe(int channel, const std::string& identification);
bool unplug_probe(int channel);
bool probe_key(int channel, bool pressed);

} // namespace osc::sim
