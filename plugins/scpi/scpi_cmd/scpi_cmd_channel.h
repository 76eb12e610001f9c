#pragma once
// The ":CHANnel#" command group: the vertical settings of the analog, math and reference
// channels and the smart-probe functions of the analog ones.

// Registers the group (once; later calls do nothing).
void scpi_cmd_channel_register();
