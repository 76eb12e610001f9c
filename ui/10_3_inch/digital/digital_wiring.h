#pragma once
// The digital channel indicator on the main screen (at the end of the bottom bar's tile strip,
// after the last tile shown) and the knob hand-over to the open DIGITAL_SET window.
void connect_digital_windows();
