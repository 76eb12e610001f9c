#pragma once
// The ":TANalysis" command group: the bus timing analysis's switch, type, pass/fail loop and
// result block, and the set-up and limit parameters of the I2C, SPI, CAN and I2S analyzers.

// Registers the group (once; later calls do nothing).
void scpi_cmd_tanalysis_register();
