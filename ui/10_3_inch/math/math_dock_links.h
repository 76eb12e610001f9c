#pragma once
// The waveform windows' questions to the math and FFT channels (math windows of their own, a
// math channel's cursor-bounded range, the settings windows), filled beside the math windows:
// the math back end needs no window header.
struct math_dock_links;
math_dock_links math_dock_program_links();

// Puts them in place.
void connect_math_dock_links();
