#pragma once
// What the bottom bar and the status bar ask of parts of the instrument that join later, one
// struct per part, each filled whole by one function beside it: the calendar and network
// windows and the export folders of the features that keep one; the tiles of the math and FFT
// channels with the MATH_SET window (the math windows); the reference tiles and the file
// explorer (the storage windows); the digital channel indicator (the digital windows). An empty
// entry means the part is absent: no tile, no window, no folder to follow the disk.
#include "runtime_utils/hook_members.h"

#include <functional>

class kel_obj;

struct bott_bar_links {
    // Status bar windows: the calendar opens at the given position.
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

// The math windows' part: the tiles of the strip for the math (4..7) and FFT (12..15) channel
// ids, and key 48's MATH_SET window for the current math channel, toggled.
struct bott_bar_math_links {
    std::function<kel_obj*(kel_obj* strip, int ch)> create_math_tile, create_fft_tile;
    std::function<void()> toggle_math_set;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bott_bar_math_links;
        OSC_FILLS(create_math_tile);
        OSC_FILLS(create_fft_tile);
        OSC_FILLS(toggle_math_set);
    }
};
bott_bar_math_links& get_bott_bar_math_links();

// The storage windows' part: the reference tiles (8..11, with the reference's name), and the
// file explorer of the status bar's USB icon, created on the screen and returned so that the
// icon can close it again.
struct bott_bar_storage_links {
    std::function<kel_obj*(kel_obj* strip, int ch, const char* name)> create_ref_tile;
    std::function<kel_obj*()> open_file_explorer;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bott_bar_storage_links;
        OSC_FILLS(create_ref_tile);
        OSC_FILLS(open_file_explorer);
    }
};
bott_bar_storage_links& get_bott_bar_storage_links();

// The digital windows' part: the item that rides at the strip's end, after every tile (the
// digital channel indicator), in the row, so that it covers no tile however many are shown.
struct bott_bar_digital_links {
    std::function<kel_obj*(kel_obj* strip)> create_strip_end;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bott_bar_digital_links;
        OSC_FILLS(create_strip_end);
    }
};
bott_bar_digital_links& get_bott_bar_digital_links();
