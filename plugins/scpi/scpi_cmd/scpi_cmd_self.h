#pragma once
// The ":SELF" command group: the key, LED, touch and screen test windows opened and closed
// remotely.

// Registers the group (once; later calls do nothing).
void scpi_cmd_self_register();
