#pragma once
// What the playback speed indicator reads of the waveform navigation and the mark playback.
// Filled by those subsystems when they are built; empty entries read as stopped (0) and bind
// nothing, so the indicator stays hidden.
#include <functional>

class kel_obj;

struct playback_links {
    std::function<int()> navi_mode, navi_speed, play_direction, play_status;
    std::function<int()> mark_speed, mark_play_direction, mark_play_status;
    // Observers of "navi_speed", "play_direction", "play_status" and "play_mode", and of
    // "mark_speed", "mark_play_direction" and "mark_play_status".
    std::function<void(kel_obj*)> bind_navigation, bind_marks;
};
playback_links& get_playback_links();
