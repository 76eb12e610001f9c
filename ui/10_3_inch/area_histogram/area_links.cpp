#include "area_links.h"

#include "kel_main_dock_win.h"
#include "main_screen_parts.h"

#include <cmath>

void connect_area_links() {
    get_main_screen_parts().clear_area_histogram = [] { kel_area_histo_control::instance().clear_data(); };
    main_dock_links& l = get_main_dock_links();
    auto z = [] () -> kel_area_zoom_control& { return kel_area_zoom_control::get_instance(); };
    l.zoom_left_time = [z] { return z().get_left_time(); };
    l.zoom_right_time = [z] { return z().get_right_time(); };
    l.zoom_top_voltage = [z] { return z().get_top_voltage(); };
    l.zoom_bottom_voltage = [z] { return z().get_bottom_voltage(); };
    l.hor_mul = [z] { return z().get_hor_mul(); };
    l.ver_mul = [z] { return z().get_ver_mul(); };
    l.zoom_left_pos = [z] { return static_cast<int>(std::lround(z().get_left_pos())); };
    l.zoom_right_pos = [z] { return static_cast<int>(std::lround(z().get_right_pos())); };
    l.zoom_top_adc = [z] { return static_cast<int>(z().get_top_adc()); };
    l.zoom_bottom_adc = [z] { return static_cast<int>(z().get_bottom_adc()); };
    l.move_hor = [z](int steps) { z().move_horizontal(steps, true); };
    l.move_ver = [z](int steps) { z().move_vertical(steps, true); };
}
