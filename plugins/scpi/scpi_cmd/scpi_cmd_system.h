#pragma once
// The ":SYSTem" command group: identity, setup block, clock, calibration, storage clearing,
// network, user-interface and output settings, auto-set options, frequency read-out.

// Registers the group (once; later calls do nothing).
void scpi_cmd_system_register();
