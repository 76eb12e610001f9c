#include "plugins/search/SearchLinks.h"

#include "core/acquire/AcquireControl.h"
#include "core/hardware/AcqCoreProvider.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/decode/DecodeLinks.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeSystem.h"
#include "board/api/FPGA_Ctrl.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/horizontal/XControl.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "base/long_task.h"
#include "plugins/search/kel_search_system.h"

SearchLinks search_core_links() {
    // The decoder already answers most of the same questions about channels and records.
    const DecodeLinks d = decode_core_links();
    return {
        .channel_on = [d](int ch) { return d.channel(ch).on; },
        .la_active = d.la_active,
        .la_channel_active = [](int ch) {
            Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
            return c && c->get_channel_active(0, ch) != 0;
        },
        .source_info = d.source_info,
        .display_mapping = d.display_mapping,
        .window_info = [d](int source, bool stopped, DATA_ZOOM_INFO* data, DATA_ZOOM_INFO* display) {
            if (source > 3) {
                // The digital record: its own mapping onto the screen.
                return d.source_info(source, data) && d.display_mapping(source, *data, display);
            }
            AcquireSystem* sys = get_acquire_system();
            AcquireControl* acq = get_acquire_controller();
            DATA_ZOOM_INFO* shown = acq ? acq->get_main_disp_info(source) : nullptr;
            double align = 0;
            return sys && shown && sys->get_data_info(source, data, display, &align, stopped, false, shown->Left, shown->Right);
        },
        .acq_status = d.acq_status,
        .acq_mode = d.acq_mode,
        .scan_running = d.scan_running,
        .roll_data = d.roll_data,
        .read_depth = d.read_depth,
        .coarse_samples = d.coarse_samples,
        .front_end_rate = [] { return acq_core().front_end_sample_rate(); },
        .current_channel = [] { return static_cast<int>(ChannelOrder::instance().get_current_channel()); },
        .wait_irq = [](int ms) {
            FPGA_Ctrl* link = FPGA_Ctrl::get_instance();
            return link && link->wait_irq(ms, false);
        },
        .write_thresholds = [] {
            if (DecodeSystem* s = get_decode_system())
                s->decode_voltage_hw_sync(4);
        },
        .write_condition = [] {
            if (kel_search_system* s = kel_search_system::instance())
                s->write_condition();
        },
        .scale_time_ps = [](int ch) {
            XControl* x = get_x_controller();
            return x ? x->get_scale_time(ch, false) : 0.0;
        },
        .trigger_time_ps = [](int ch) {
            XControl* x = get_x_controller();
            return x ? x->get_time(ch, false) : 0.0;
        },
        .time_to_point = [](double scale, double t) {
            XControl* x = get_x_controller();
            return x ? x->time_to_point(scale, t) : 500;
        },
        .set_position = [](int ch, std::int64_t point) {
            if (XControl* x = get_x_controller()) {
                x->set_depth(ch, point, false, true);
                x->move_position(ch, 0);
            }
        },
        .zoom_enabled = [] {
            XControl* x = get_x_controller();
            return x && x->is_zoom_enabled();
        },
        .zoom_enable = [] {
            if (XControl* x = get_x_controller())
                x->set_zoom_enable(true, true);
        },
        .set_zoom_window = [](double left, double right) {
            kel_area_zoom_control::get_instance().set_area_time(left, right, true, true);
        },
        .zoom_left_s = [] { return kel_area_zoom_control::get_instance().get_left_time(); },
        .zoom_right_s = [] { return kel_area_zoom_control::get_instance().get_right_time(); },
        .add_long_task = [](const std::string& name, std::function<void()> body) {
            long_task_item task;
            task.run = [body](std::atomic<bool>*) { body(); };
            task.stop = [] {};
            return long_task::get_instance().add_task(name, std::move(task));
        },
    };
}
