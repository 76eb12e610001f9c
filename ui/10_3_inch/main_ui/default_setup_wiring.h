#pragma once
// The default setup's steps whose owners are in the program and the remote reset, joined before
// the main screen is built.
void connect_default_setup();
// The remote reset (connect_default_setup puts it in place).
struct scpi_default_setup_services;
scpi_default_setup_services scpi_default_setup_program_services();
