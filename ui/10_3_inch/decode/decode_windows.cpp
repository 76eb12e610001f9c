#include "ui/10_3_inch/decode/decode_windows.h"

#include "ui/10_3_inch/decode/kel_decode_page.h"
#include "ui/10_3_inch/decode/kel_decode_set_view.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

decode_screen_parts decode_main_screen_parts() {
    return {
        .toggle_decode = [] { kel_decode_set_view::new_del_instance(gScreen()); },
        .create_event_list_monitor = [](kel_obj*) {
            new kel_event_list_dcd_monitor(); // lives as long as the screen
        },
    };
}

void connect_decode_windows() {
    register_event_list_classes();
    register_decode_pages();
    get_main_screen_parts().decode = decode_main_screen_parts();
}
