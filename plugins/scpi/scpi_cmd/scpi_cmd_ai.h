#pragma once
// The ":AI" command group: compact snapshots of the on-screen waveform, its value range, one
// analog channel, the timebase and the trigger for an assistant client, and a text message
// shown on the instrument screen.

// Registers the group (once; later calls do nothing).
void scpi_cmd_ai_register();
