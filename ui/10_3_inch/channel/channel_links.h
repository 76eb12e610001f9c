#pragma once
// What the channel widgets and the CHANNEL window ask of parts that join later: the A button's
// window, the FFT re-run after an FFT channel's position changes, the COLOR_SET and PROBE_SET
// windows and the help window. An empty entry means the part is absent: nothing opens.
#include "runtime_utils/hook_members.h"

#include <functional>

struct channel_links {
    // Does what a click on the top bar's A button does (the acquisition window, toggled).
    std::function<void()> click_a_button;
    // Runs the FFT of an FFT channel again and redraws the FFT windows.
    std::function<void(int ch)> rerun_fft;
    // Opens the COLOR_SET window for a channel.
    std::function<void(int ch)> open_color_set;
    // Closes the PROBE_SET window when one is open.
    std::function<void()> close_probe_set;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = channel_links;
        OSC_FILLS(click_a_button);
        OSC_FILLS(rerun_fft);
        OSC_FILLS(open_color_set);
        OSC_FILLS(close_probe_set);
    }
};
channel_links& get_channel_links();
