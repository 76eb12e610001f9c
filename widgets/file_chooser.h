#pragma once
// The chooser that the file box and the path field open: a window over the screen that picks a
// file or a folder on "Local" and reports the choice with LV_EVENT_VALUE_CHANGED on itself. The
// storage windows fill the links whole with the file explorer at start-up
// (file_chooser_program_links() in ui/10_3_inch/storage/kel_file_explorer.cpp); without them the
// browse button and the path field's double tap open nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime_utils/hook_members.h"

class kel_window;

struct file_chooser_request {
    uint32_t type_mask = 0; // the file types listed
    bool folder_mode = false; // a folder is picked instead of a file
    // The display path it opens at: the folder in folder mode, the file (selected in its folder)
    // otherwise; none opens at the root.
    std::optional<std::string> start;
};

struct file_chooser_links {
    // Opens a chooser on the screen; nullptr when none can be opened.
    std::function<kel_window*(const file_chooser_request&)> open;
    // The display path chosen in an open chooser; "" when nothing is chosen.
    std::function<std::string(kel_window* chooser)> selected_path;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = file_chooser_links;
        OSC_FILLS(open);
        OSC_FILLS(selected_path);
    }
};

file_chooser_links& get_file_chooser_links();

// Opens a chooser through the links; nullptr without them.
kel_window* open_file_chooser(const file_chooser_request& request);
// The display path chosen in chooser; "" without the links or a chooser.
std::string file_chooser_choice(kel_window* chooser);
