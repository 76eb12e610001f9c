#pragma once
// The run/stop picture and the timebase button in the top bar (before the main screen is
// built).
void connect_top_bar_items();
