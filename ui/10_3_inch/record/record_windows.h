#pragma once
// Joins the record window to the launcher's record application.
void connect_record_windows();
// The record family's part of the main screen, filled whole (connect_record_windows puts it in
// place).
struct record_screen_parts;
record_screen_parts record_main_screen_parts();
