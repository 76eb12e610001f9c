#pragma once
// The A summary button toggles the ACQUIRE window; its depth choice learns the current
// channel, the record now acquired and whether the timing analysis runs. Before the main
// screen is built.
void connect_acquire_window();
