#pragma once
// The ":KEY" command group: front-panel keys pressed and locked remotely, and the key LEDs and
// key locks read back.

// Registers the group (once; later calls do nothing).
void scpi_cmd_key_register();
