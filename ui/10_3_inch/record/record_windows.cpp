#include "ui/10_3_inch/record/record_windows.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/record/kel_wave_record_set_view.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kRecordApp = 10;
} // namespace

void connect_record_windows() {
    get_main_screen_parts().app_actions[kRecordApp] = [] { kel_wave_record_set_view::new_del_instance(gScreen()); };
}
