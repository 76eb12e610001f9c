#include "ui/10_3_inch/horiz/horiz_wiring.h"

#include "ui/10_3_inch/top_bar/kel_H.h"
#include "ui/10_3_inch/horiz/kel_analyze.h"
#include "ui/10_3_inch/horiz/kel_horiz_set_view.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/mso/main_screen_parts.h"

void connect_horiz_windows() {
    horizon_window_toggle() = [] { kel_horiz_set_view::new_del_instance(gScreen()); };
    get_main_screen_parts().toggle_analyze = [] { kel_analyze::new_del_instance(gScreen()); };
}
