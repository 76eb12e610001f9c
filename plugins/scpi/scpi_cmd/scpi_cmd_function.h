#pragma once
// The ":FUNCtion" command group: placeholders that accept their parameter count and change
// nothing.

// Registers the group (once; later calls do nothing).
void scpi_cmd_function_register();
