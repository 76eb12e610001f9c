#pragma once
// The ":SYSTem" command group (the error-queue rows).

// Registers the group (once; later calls do nothing).
void scpi_cmd_system_register();
