#pragma once
// The display thread: takes each frame the acquisition thread hands over through the frame
// ring and copies its 1000 x 424 waveform area into the scan-out buffer of the waveform plane
// right after a vertical blank, so that a frame is never torn on screen; the HDMI monitor's
// waveform plane gets the same rows while one is connected.
#include <cstdint>

class FrameRing;
class DisplayPlanes;

// Thread body (the fourth thread of the start order). Never returns.
void* wave_display_thread(void* start_index);

// Start-up steps of the thread. The console steps (console blanking off, console cleared, frame
// buffer unblanked: shell commands through the command runner) run on a thread of their own;
// the thread raises its own policy to SCHED_RR at its highest priority before its start turn.
// A refused policy (no privilege) is logged, not fatal; false then.
void wave_display_console_setup();
bool wave_display_raise_priority();

// One turn of the loop: waits for a filled frame, waits for the next vertical blank and copies
// the frame. A missing scan-out buffer is skipped.
void wave_display_show_next(FrameRing& ring, DisplayPlanes& displays);

// Copies the 424 rows of 1000 pixels of a frame (rows 4000 bytes apart) into a plane whose
// rows are `pitch` bytes apart.
void wave_display_copy_rows(const std::uint32_t* frame, std::uint8_t* plane, std::uint32_t pitch);
