#pragma once
// The channel widgets' and the CHANNEL window's links in the running program.
#include "ui/10_3_inch/channel/channel_links.h"

// The links filled whole: the top bar's A button, the FFT re-run, the COLOR_SET window and the
// PROBE_SET window's close.
channel_links channel_program_links();
// Puts them in place (a window connection of the start-up).
void connect_channel_windows();
