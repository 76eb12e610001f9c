#pragma once
// The ":SYSTem" command group (the error-queue and power-on behaviour rows).

// Registers the group (once; later calls do nothing).
void scpi_cmd_system_register();
