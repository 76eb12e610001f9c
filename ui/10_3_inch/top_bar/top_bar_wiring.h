#pragma once
// The run/stop picture, the timebase, acquisition and trigger buttons in the top bar (before the main screen is
// built).
void connect_top_bar_items();
