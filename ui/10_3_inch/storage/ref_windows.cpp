#include "ui/10_3_inch/storage/ref_windows.h"

#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/storage/kel_ch_ref.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/storage/kel_ref_control.h"
#include "ui/10_3_inch/storage/kel_ref_set.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "core/mso/main_screen_parts.h"

#include <cstring>
#include <utility>

namespace {
constexpr int kRefApp = 5;
}

void connect_ref_windows() {
    auto& b = get_bott_bar_links();
    b.create_ref_tile = [](kel_obj* strip, int ch, const char* name) -> kel_obj* {
        return new kel_ch_ref(strip, name, static_cast<uint8_t>(ch));
    };
    b.ref_export = [](const char* path) {
        if (path)
            kel_ref_control::instance().set_ref_save_path(path, static_cast<unsigned>(std::strlen(path) + 1), true);
    };
    get_main_screen_parts().app_actions[kRefApp] = [] { toggle_ref_app(); };
    auto& w = get_wave_dock_links();
    w.open_ref_settings = [](int channel) {
        if (kel_ref_set* r = open_ref_set(gScreen(), channel))
            r->set_channel(channel);
    };
}
