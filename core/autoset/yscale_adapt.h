#pragma once
// The vertical scale search step shared by autoset and the math auto-scale: how far to move a
// channel's scale index so that a waveform of the given amplitude fills the screen unclipped.

// scale: the current vertical scale index; amp: the waveform's largest distance from its zero
// code, in codes (500 per division). On success *out gets the signed index step: +4 past full
// scale, +1 near it, else -c for the largest c (max_step down to 1) whose finer scale keeps
// the amplitude within 1900 codes, else 0. margin is taken off amp in the first (largest)
// trial only. Fails (false, "yctrl is null") before the vertical controller exists.
bool yscale_adapt(int scale, int amp, int margin, int max_step, int* out);
