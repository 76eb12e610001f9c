#pragma once
// Settings of other subsystems that the input layer follows ("key_lock_state", "touch_state",
// "voice_status"), read by name from the cell registry: a cell that does not exist yet reads 0.
namespace input_cells {

long read_int(const char* name);
inline bool key_locked() { return read_int("key_lock_state") != 0; }
inline bool touch_locked() { return read_int("touch_state") != 0; }
inline bool voice_on() { return read_int("voice_status") != 0; }

} // namespace input_cells
