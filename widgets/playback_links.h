#pragma once
// What the playback speed indicator reads of the waveform navigation and the mark playback.
// Filled whole at start-up (playback_program_links() in app/core_init.cpp); empty entries read as
// stopped (0) and bind nothing, so the indicator stays hidden.
#include "runtime_utils/hook_members.h"

#include <functional>

class kel_obj;

struct playback_links {
    std::function<int()> navi_mode, navi_speed, play_direction, play_status;
    std::function<int()> mark_speed, mark_play_direction, mark_play_status;
    // Observers of "navi_speed", "play_direction", "play_status" and "play_mode", and of
    // "mark_speed", "mark_play_direction" and "mark_play_status".
    std::function<void(kel_obj*)> bind_navigation, bind_marks;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = playback_links;
        OSC_FILLS(navi_mode);
        OSC_FILLS(navi_speed);
        OSC_FILLS(play_direction);
        OSC_FILLS(play_status);
        OSC_FILLS(mark_speed);
        OSC_FILLS(mark_play_direction);
        OSC_FILLS(mark_play_status);
        OSC_FILLS(bind_navigation);
        OSC_FILLS(bind_marks);
    }
};
playback_links& get_playback_links();
