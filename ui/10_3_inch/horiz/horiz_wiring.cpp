#include "ui/10_3_inch/horiz/horiz_wiring.h"

#include "ui/10_3_inch/top_bar/kel_H.h"
#include "ui/10_3_inch/horiz/kel_analyze.h"
#include "ui/10_3_inch/horiz/kel_horiz_set_view.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

horiz_screen_parts horiz_main_screen_parts() {
    return {.toggle_analyze = [] { kel_analyze::new_del_instance(gScreen()); }};
}

HorizonWindowToggle horizon_window_links() {
    return {.toggle = [] { kel_horiz_set_view::new_del_instance(gScreen()); }};
}

void connect_horiz_windows() {
    horizon_window_toggle() = horizon_window_links();
    get_main_screen_parts().horiz = horiz_main_screen_parts();
}
