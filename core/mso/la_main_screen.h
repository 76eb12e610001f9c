#pragma once
// The main screen's trigger knob on a digital source moves that byte's threshold: the screen
// asks the digital channels' controller through its parts.
void connect_la_main_screen();
