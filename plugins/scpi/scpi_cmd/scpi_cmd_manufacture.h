#pragma once
// The ":MANUfacture" command group: the factory calibration of the analog channels driven
// while the factory calibration window is open, its status, and the saving of its data.

// Registers the group (once; later calls do nothing).
void scpi_cmd_manufacture_register();
