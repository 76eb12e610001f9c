#pragma once
// The connection of the cursor control to the waveform windows and the frame composition.

// Fills the waveform windows' cursor entries and the composition's XY-marker and crossing-point
// sources with the cursor control's answers.
void connect_cursor_links();

struct cursor_dock_links;
// The waveform windows' cursor entries, filled whole.
cursor_dock_links cursor_dock_program_links();
// The XY markers' and cursor points' sources, filled whole (connect_cursor_links puts them in
// place).
struct WaveCursorSources;
WaveCursorSources cursor_view_sources();
