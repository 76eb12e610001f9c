#include "ui/10_3_inch/storage/ref_windows.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/storage/kel_ref_set.h"
#include "ui/10_3_inch/storage/kel_ch_ref.h"
#include "ui/10_3_inch/storage/kel_file_explorer.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

#include <utility>

void connect_ref_windows() {
    get_storage_dock_links() = storage_dock_program_links();
    get_bott_bar_storage_links() = storage_bott_bar_program_links();
}

bott_bar_storage_links storage_bott_bar_program_links() {
    return {
        .create_ref_tile = [](kel_obj* strip, int ch, const char* name) -> kel_obj* {
            return new kel_ch_ref(strip, name, static_cast<uint8_t>(ch));
        },
        // The status bar's USB icon opens the file explorer, centred, above the other windows.
        .open_file_explorer = []() -> kel_obj* {
            auto* f = new kel_file_explorer(gScreen());
            f->center();
            f->set_exclude(5, false);
            return f;
        },
    };
}

storage_dock_links storage_dock_program_links() {
    return {
        .open_ref_settings = [](int channel) {
            if (kel_ref_set* r = open_ref_set(gScreen(), channel))
                r->set_channel(channel);
        },
    };
}
