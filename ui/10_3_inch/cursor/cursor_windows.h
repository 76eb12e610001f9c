#pragma once
// The cursor and area histogram windows joined to the main screen: the result monitor among
// the screen's monitors, and the cursor and histogram applications' actions (their settings
// windows toggled).
void connect_cursor_windows();
