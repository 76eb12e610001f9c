#pragma once
// The waveform windows' question whether a math channel shows its cursor-bounded range, filled
// beside the math windows: the math back end needs no window header.
void connect_math_dock_links();
