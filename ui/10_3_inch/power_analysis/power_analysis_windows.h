#pragma once
// Joins the power-analysis windows to the main screen: the window monitor among the monitors
// made before the bottom bar, the launcher's power-analysis entry, and the settings window's
// toggle for the measurement windows.
void connect_power_analysis_windows();
