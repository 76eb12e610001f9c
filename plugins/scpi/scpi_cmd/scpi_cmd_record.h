#pragma once
// The ":RECord" command group: waveform frame recording and playback.

// Registers the group (once; later calls do nothing).
void scpi_cmd_record_register();
