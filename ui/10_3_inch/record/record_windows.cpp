#include "ui/10_3_inch/record/record_windows.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/record/kel_wave_record_set_view.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

record_screen_parts record_main_screen_parts() {
    return {.toggle_record = [] { kel_wave_record_set_view::new_del_instance(gScreen()); }};
}

void connect_record_windows() { get_main_screen_parts().record = record_main_screen_parts(); }
