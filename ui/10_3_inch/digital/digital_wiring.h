#pragma once
// The digital channel indicator on the main screen (right end of the top bar, left of the APPS
// button) and the knob hand-over to the open DIGITAL_SET window.
void connect_digital_windows();
