#pragma once
// The reference channels' places in the main screen: their four tiles in the bottom bar, the
// toolbar's REF application and the REF key, a waveform window's settings request for a
// reference, and the export folder that follows a USB disk.
void connect_ref_windows();
