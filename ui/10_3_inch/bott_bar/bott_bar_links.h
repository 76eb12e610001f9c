#pragma once
// What the bottom bar and the status bar ask of parts of the instrument that join later: the
// tiles of the math, FFT and reference channels, the MATH_SET window, the file explorer,
// calendar and network windows, and the export folders of the features that keep one. An
// empty entry means the part is absent: no tile, no window, no folder to follow the disk.
#include "runtime_utils/hook_members.h"

#include <functional>

class kel_obj;

struct bott_bar_links {
    // Tiles of the strip, created on the strip for a channel id (math 4..7, FFT 12..15,
    // reference 8..11 with its name).
    std::function<kel_obj*(kel_obj* strip, int ch)> create_math_tile, create_fft_tile;
    std::function<kel_obj*(kel_obj* strip, int ch, const char* name)> create_ref_tile;
    // The item that rides at the strip's end, after every tile (the digital channel
    // indicator): in the row, so that it covers no tile however many are shown.
    std::function<kel_obj*(kel_obj* strip)> create_strip_end;
    // Key 48: the MATH_SET window for the current math channel, toggled.
    std::function<void()> toggle_math_set;
    // Status bar windows. The file explorer is created on the screen and returned, so that the
    // USB icon can close it again; the calendar opens at the given position.
    std::function<kel_obj*()> open_file_explorer;
    std::function<void(int x, int y)> toggle_calendar;
    std::function<void()> toggle_net_settings;
    // 1 on the board whose network window the status bar opens.
    std::function<int()> device_type;
    // Export folders that follow the USB disk, in the order they are set: decode event lists,
    // Bode, search, power analysis, timing analysis, reference waveforms, pass/fail.
    std::function<void(const char* path)> decode_export, bode_export, search_export, power_export,
        timing_export, ref_export, pass_fail_export;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bott_bar_links;
        OSC_FILLS(create_math_tile);
        OSC_FILLS(create_fft_tile);
        OSC_FILLS(create_ref_tile);
        OSC_FILLS(create_strip_end);
        OSC_FILLS(toggle_math_set);
        OSC_FILLS(open_file_explorer);
        OSC_FILLS(toggle_calendar);
        OSC_FILLS(toggle_net_settings);
        OSC_FILLS(device_type);
        OSC_FILLS(decode_export);
        OSC_FILLS(bode_export);
        OSC_FILLS_NOT(search_export, "the search results have no export folder on this model");
        OSC_FILLS(power_export);
        OSC_FILLS(timing_export);
        OSC_FILLS(ref_export);
        OSC_FILLS(pass_fail_export);
    }
};
bott_bar_links& get_bott_bar_links();
