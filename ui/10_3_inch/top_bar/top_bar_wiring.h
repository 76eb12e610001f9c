#pragma once
// The run/stop picture, the timebase, acquisition and trigger buttons in the top bar (before the main screen is
// built).
void connect_top_bar_items();
// The top bar's items, filled whole (connect_top_bar_items puts them in place).
struct top_bar_screen_parts;
top_bar_screen_parts top_bar_main_screen_parts();
