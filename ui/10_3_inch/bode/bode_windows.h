#pragma once
// The Bode window joined to the launcher (before the main screen is built).
void connect_bode_windows();
// The launcher's Bode entry, opening the Bode window, filled whole.
struct BodeLauncherEntry;
BodeLauncherEntry bode_launcher_links();
