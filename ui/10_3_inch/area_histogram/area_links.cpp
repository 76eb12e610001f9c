#include "ui/10_3_inch/area_histogram/area_links.h"

#include "widgets/area_zoom_links.h"
#include "ui/10_3_inch/area_histogram/kel_area_histo_set.h"
#include "ui/10_3_inch/area_histogram/kel_area_overlays.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include <cmath>
#include <utility>

area_zoom_links area_zoom_program_links() {
    auto z = []() -> kel_area_zoom_control& { return kel_area_zoom_control::get_instance(); };
    return {
        .get_hor_mul = [z] { return z().get_hor_mul(); },
        .step_hor_mul = [z](int steps, bool notify) { z().step_hor_mul(steps, notify); },
        .step_ver_mul = [z](int steps, bool notify) { z().step_ver_mul(steps, notify); },
        .set_hor_mul = [z](bool notify, double factor) { z().set_hor_mul(factor, notify); },
        .set_ver_mul = [z](bool notify, double factor) { z().set_ver_mul(factor, notify); },
        .top_adc = [z] { return z().get_top_adc(); },
        .bottom_adc = [z] { return z().get_bottom_adc(); },
        .bind_hor_cells = [z](kel_obj* o) { z().bind_time_edges(o); },
        .bind_ver_cells = [z](kel_obj* o) { z().bind_code_edges(o); },
    };
}

area_histogram_screen_parts area_histogram_main_screen_parts() {
    return {.clear_histogram = [] { kel_area_histo_control::instance().clear_data(); }};
}

area_dock_links area_dock_program_links() {
    auto z = [] () -> kel_area_zoom_control& { return kel_area_zoom_control::get_instance(); };
    return {
        .zoom_left_time = [z] { return z().get_left_time(); },
        .zoom_right_time = [z] { return z().get_right_time(); },
        .zoom_top_voltage = [z] { return z().get_top_voltage(); },
        .zoom_bottom_voltage = [z] { return z().get_bottom_voltage(); },
        .hor_mul = [z] { return z().get_hor_mul(); },
        .ver_mul = [z] { return z().get_ver_mul(); },
        .zoom_left_pos = [z] { return static_cast<int>(std::lround(z().get_left_pos())); },
        .zoom_right_pos = [z] { return static_cast<int>(std::lround(z().get_right_pos())); },
        .zoom_top_adc = [z] { return static_cast<int>(z().get_top_adc()); },
        .zoom_bottom_adc = [z] { return static_cast<int>(z().get_bottom_adc()); },
        .move_hor = [z](int steps) { z().move_horizontal(steps, true); },
        .move_ver = [z](int steps) { z().move_vertical(steps, true); },
        // The histogram view and the zoom marker over the waveform area.
        .create_overlay = [](kel_main_dock_win* win) {
            new kel_area_overlays(win); // lives as long as the window
        },
        .layout_overlay = [](kel_main_dock_win* win) {
            if (kel_area_overlays* k = kel_area_overlays::of(win))
                k->layout();
        },
    };
}

void connect_area_links() {
    get_main_screen_parts().area_histogram = area_histogram_main_screen_parts();
    get_area_dock_links() = area_dock_program_links();
    get_area_zoom_links() = area_zoom_program_links();
}
