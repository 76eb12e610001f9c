#pragma once
// The ":STORage" command group: what the storage pages save and load, the picture format and
// colours, the file-name suffixes and the waveform source.

// Registers the group (once; later calls do nothing).
void scpi_cmd_storage_register();
