#include "ui/10_3_inch/acquire/acquire_windows.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/FFTControl.h"
#include "core/vertical/YControl.h"
#include "ui/10_3_inch/acquire/kel_acquire_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "plugins/pass_fail/pass_fail_links.h"

acquire_screen_parts acquire_main_screen_parts() {
    return {.toggle_window = [] { kel_acquire_set::new_del_instance(gScreen()); }};
}

void connect_acquire_window() {
    get_main_screen_parts().acquire = acquire_main_screen_parts();
    AcquireWindowLinks& l = acquire_window_links();
    l.current_channel = [] { return (int)ChannelOrder::instance().get_current_channel(); };
    l.record_depth = [](int ch) -> std::uint32_t {
        AcquireControl* a = get_acquire_controller();
        DATA_ZOOM_INFO* rec = a ? a->get_source_info(ch) : nullptr;
        return rec ? (std::uint32_t)rec->DataDepth : 0;
    };
    l.analyze_running = [] {
        AnalyzeControl* c = AnalyzeControl::instance();
        return c && c->get_analyze_state() == 1;
    };
    l.fft_required_points = []() -> long long {
        FFTControl* f = get_fft_controller();
        if (!f || !f->any_fft_open())
            return -1;
        return f->get_max_points();
    };
    // An analog channel on with the custom bandwidth limit.
    l.bw_mode2_active = [] {
        YControl* y = get_y_controller();
        return y && y->has_custom_bandwidth_channel();
    };
    l.pass_fail_on = pass_fail_links::on;
    l.stop_pass_fail = [] { pass_fail_links::set_operation(0, true); };
}
