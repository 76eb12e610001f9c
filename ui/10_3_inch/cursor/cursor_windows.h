#pragma once
// The cursor and area histogram windows joined to the main screen: the result monitor among
// the screen's monitors, and the cursor and histogram applications' actions (their settings
// windows toggled).
void connect_cursor_windows();
// Those parts, filled whole (connect_cursor_windows puts them in place).
struct cursor_screen_parts;
cursor_screen_parts cursor_main_screen_parts();
