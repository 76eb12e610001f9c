#include "horiz_wiring.h"

#include "kel_H.h"
#include "kel_analyze.h"
#include "kel_horiz_set_view.h"
#include "kel_obj_sample.h"
#include "main_screen_parts.h"

void connect_horiz_windows() {
    horizon_window_toggle() = [] { kel_horiz_set_view::new_del_instance(gScreen()); };
    get_main_screen_parts().toggle_analyze = [] { kel_analyze::new_del_instance(gScreen()); };
}
