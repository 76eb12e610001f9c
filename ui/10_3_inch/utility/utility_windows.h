#pragma once
// Connects the utility windows to the main screen, the power board link and web control:
// the toolbar's UTILITY button opens the window and a language change rebuilds it when open,
// the quick key follows its setting, the power-off dialog opens on the board's request, the
// power-on behaviour follows its setting whoever changes it, the factory restore resets the
// web password. Before the main screen is built.
void connect_utility_windows();
// The utility family's parts of the main screen, filled whole (connect_utility_windows puts them
// in place).
struct utility_screen_parts;
utility_screen_parts utility_main_screen_parts();
// The links of the UTILITY window (its pages, the board type), of the factory restore dialog
// (the web password) and the utility's default-setup step, each filled whole
// (connect_utility_windows puts them in place).
struct UtilityWindowLinks;
UtilityWindowLinks utility_window_program_links();
struct FactoryRestoreLinks;
FactoryRestoreLinks factory_restore_program_links();
struct default_setup_utility_steps;
default_setup_utility_steps utility_default_steps();
