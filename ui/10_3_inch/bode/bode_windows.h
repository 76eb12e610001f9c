#pragma once
// The Bode window joined to the launcher (before the main screen is built).
void connect_bode_windows();
