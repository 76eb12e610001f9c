#pragma once
// Connects the frame composition to the acquisition thread's main iteration: the iteration
// composes through wave_window_disp, which gives "mtxMainThread" back around the copy into
// the frame ring and the hand-over. Called once at start-up, before the acquisition thread.
void install_wave_window_hooks();
