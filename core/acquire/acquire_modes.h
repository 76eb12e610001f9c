#pragma once
// Which acquisition path the timebase calls for. The current channel is the channel
// order's current analog channel; its main x-scale index decides: above XSCALE_50MS the
// display scans, and with the AUTO sweep it may roll.

// Main x-scale index above 32 (XSCALE_100MS and slower).
bool is_scan_mode();
// Scan range with the trigger sweep AUTO.
bool is_roll_mode();
// The roll predicate when the timebase's roll switch is on, else the scan predicate.
bool is_scan_or_roll();
