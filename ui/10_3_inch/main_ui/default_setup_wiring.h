#pragma once
// The default setup's steps whose owners are in the program and the remote reset, joined before
// the main screen is built.
void connect_default_setup();
// The main screen's own default-setup steps, filled whole (connect_default_setup puts them in
// place), with those of the network and utility settings.
struct default_setup_main_steps;
default_setup_main_steps main_ui_default_steps();
// The remote reset (connect_default_setup puts it in place).
struct scpi_default_setup_services;
scpi_default_setup_services scpi_default_setup_program_services();
