#pragma once
// The ":FACTory" command group: a production station drives the factory calibration remotely
// (remote factory calibration on and off, self calibration, amplitude and phase calibration per
// channel, abort, save), switches factory mode, reads and writes the serial number and reads
// the ADC scan-window check.

// Registers the group (once; later calls do nothing) and clears the remote factory flag.
void scpi_cmd_factory_register();
