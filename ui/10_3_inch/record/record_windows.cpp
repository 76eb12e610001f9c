#include "record_windows.h"

#include "kel_obj_sample.h"
#include "kel_wave_record_set_view.h"
#include "main_screen_parts.h"

namespace {
constexpr int kRecordApp = 10;
} // namespace

void connect_record_windows() {
    get_main_screen_parts().app_actions[kRecordApp] = [] { kel_wave_record_set_view::new_del_instance(gScreen()); };
}
