#include "ui/10_3_inch/acquire/acquire_windows.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "ui/10_3_inch/acquire/kel_acquire_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

AcquireWindowLinks acquire_window_program_links() {
    return {
        .fft_required_points = []() -> long long {
            FFTControl* f = get_fft_controller();
            if (!f || !f->any_fft_open())
                return -1;
            return f->get_max_points();
        },
        .record_depth = [](int ch) -> std::uint32_t {
            AcquireControl* a = get_acquire_controller();
            return a ? (std::uint32_t)a->published_source_info(ch).DataDepth : 0;
        },
    };
}

acquire_screen_parts acquire_main_screen_parts() {
    return {.toggle_window = [] { kel_acquire_set::new_del_instance(gScreen()); }};
}

void connect_acquire_window() {
    get_main_screen_parts().acquire = acquire_main_screen_parts();
    acquire_window_links() = acquire_window_program_links();
}
