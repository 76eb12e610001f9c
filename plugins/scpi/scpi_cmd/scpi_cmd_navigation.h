#pragma once
// The ":NAVigate" command group: time and event navigation.

// Registers the group (once; later calls do nothing).
void scpi_cmd_navigation_register();
