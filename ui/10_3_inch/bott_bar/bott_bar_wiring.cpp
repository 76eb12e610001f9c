#include "ui/10_3_inch/bott_bar/bott_bar_wiring.h"

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "core/vertical/YControl.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "board/api/gpio_platform.h"
#include "plugins/storage/kel_ref_control.h"
#include "widgets/kel_net_set.h"
#include "plugins/bode/bode_control.h"
#include "board/api/input_queues.h"
#include "ui/10_3_inch/bott_bar/kel_bott_bar.h"
#include "widgets/kel_calendar.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/bott_bar/kel_mouse_scroll.h"
#include "core/utils/kel_status_bar_control.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"
#include "ui/10_3_inch/dock/kel_trigger_line.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

#include <cstring>
#include <utility>

namespace {

std::uint16_t clamp_u16(int v) { return static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

void set_pointer_cells(int x, int y) {
    kel_status_bar_control& c = kel_status_bar_control::instance();
    if (!c.has_model())
        return;
    c.set_mouse_x(clamp_u16(x), false);
    c.set_mouse_y(clamp_u16(y), false);
}

} // namespace

scpi_pointer_services scpi_pointer_program_services() { return {.set_mouse_cells = set_pointer_cells}; }

MousePositionSink mouse_position_links() { return {.moved = set_pointer_cells}; }

void bind_main_window_channel_marks(kel_main_dock_win* win) {
    YControl* y = get_y_controller();
    if (!win || !y)
        return;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        if (!m)
            continue;
        if (kel_ch_pos_label* p = win->pos_labels[ch])
            for (YCell c : {YCell::Label, YCell::LabelEn, YCell::Colour})
                m->bind(c, p);
        for (kel_trigger_line* t : win->trig_lines)
            if (t) {
                m->bind(YCell::Invert, t);
                // A unit or probe change moves the level the marker shows.
                m->bind(YCell::Unit, t->marker);
                m->bind(YCell::Probe, t->marker);
            }
        for (kel_decode_line* d : win->decode_lines)
            if (d)
                m->bind(YCell::Invert, d);
    }
}

bott_bar_links bott_bar_program_links() {
    return {
        // The status bar's clock opens the date-and-time window at the clock, or closes it.
        .toggle_calendar = [](int x, int y) {
            if (kel_calendar* w = kel_calendar::new_del_instance(gScreen()))
                w->set_pos((int16_t)x, (int16_t)y);
        },
        .toggle_net_settings = [] { net_set_toggle(gScreen()); },
        .device_type = [] { return static_cast<int>(get_device_type()); },
        // The folder of the event-list exports; the file name cell is the user's own.
        .decode_export = [](const char* path) {
            if (DecodeControl* d = DecodeControl::instance())
                d->set_event_list_save_location(path, static_cast<std::uint32_t>(std::strlen(path) + 1), true);
        },
        .bode_export = [](const char* path) {
            if (bode_control* b = bode_control::instance())
                b->set_export_path(path);
        },
        .search_export = nullptr,  // the search results have no export folder on this model
        .power_export = [](const char* path) {
            kel_power_analysis_control& c = kel_power_analysis_control::instance();
            if (c.has_model())
                c.set_export_path(path);
        },
        .timing_export = [](const char* path) {
            if (AnalyzeControl* a = AnalyzeControl::instance())
                a->set_export_path(path, true);
        },
        .ref_export = [](const char* path) {
            if (path)
                kel_ref_control::instance().set_ref_save_path(path, static_cast<unsigned>(std::strlen(path) + 1), true);
        },
        .pass_fail_export = [](const char* path) {
            if (PassFailControl* pf = PassFailControl::instance())
                pf->set_save_path(path);
        },
    };
}

bott_bar_screen_parts bott_bar_main_screen_parts() {
    return {
        .create_bar = [](kel_obj* screen) -> kel_obj* { return new kel_bott_bar(screen); },
        .handle_key = [](uint16_t code) {
            for (kel_bott_bar* b : bottom_bars())
                b->handle_key(code);
        },
        .mouse_x = [] {
            kel_status_bar_control& c = kel_status_bar_control::instance();
            return c.has_model() ? int(c.get_mouse_x()) : 640;
        },
        .mouse_y = [] {
            kel_status_bar_control& c = kel_status_bar_control::instance();
            return c.has_model() ? int(c.get_mouse_y()) : 400;
        },
        .dispatch_mouse_scroll = [](uint16_t code, int x, int y) { dispatch_mouse_scroll(code, x, y); },
        .reset_scroll = [] { kel_bott_bar::reset_scroll_all(); },
    };
}

void connect_bottom_bar() {
    get_main_screen_parts().bott_bar = bott_bar_main_screen_parts();
    get_scpi_pointer_services() = scpi_pointer_program_services();
    mouse_position_hook() = mouse_position_links();

    get_bott_bar_links() = bott_bar_program_links();

    get_bott_bar_dock_links() = bott_bar_dock_program_links();
}

bott_bar_dock_links bott_bar_dock_program_links() {
    return {
        .create_overlay = bind_main_window_channel_marks,
        .layout_overlay = nullptr,  // the channel marks follow the window themselves
    };
}
