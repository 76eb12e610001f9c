#pragma once
// The reference channels' places in the main screen: a waveform window's settings request for a
// reference, the references' tiles of the bottom bar and the status bar's file explorer (the
// toolbar's REF application is the storage family's, storage_main_screen_parts(); the export
// folder that follows a USB disk is the bottom bar's, bott_bar_program_links()).
void connect_ref_windows();

struct storage_dock_links;
// The waveform windows' settings request for a reference, filled whole.
storage_dock_links storage_dock_program_links();

struct bott_bar_storage_links;
// The bottom bar's reference tiles and the status bar's file explorer, filled whole.
bott_bar_storage_links storage_bott_bar_program_links();
