#pragma once
// The digital channels drawn over the analog waveform windows (the logic analyzer's traces,
// names and buses, core/logic_analyzer/LaDraw.h), as the frame composition's overlay.
struct WaveOverlay;
// Filled whole; the core initialisation puts it in place (wave_display_hooks().logic_analyzer).
WaveOverlay la_wave_overlay();
