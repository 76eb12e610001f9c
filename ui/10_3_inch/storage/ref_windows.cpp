#include "ui/10_3_inch/storage/ref_windows.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/storage/kel_ref_set.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

#include <utility>

void connect_ref_windows() {
    get_storage_dock_links() = storage_dock_program_links();
}

storage_dock_links storage_dock_program_links() {
    return {
        .open_ref_settings = [](int channel) {
            if (kel_ref_set* r = open_ref_set(gScreen(), channel))
                r->set_channel(channel);
        },
    };
}
