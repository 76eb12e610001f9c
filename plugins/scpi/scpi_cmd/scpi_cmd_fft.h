#pragma once
// The ":FFT#" command group: the four FFT channels (FFT1..FFT4, channel ids 12..15) switched
// on and off and shaped remotely, and their peak-mark table.

// Registers the group (once; later calls do nothing).
void scpi_cmd_fft_register();
