#include "app/meas_setup.h"


#include "core/acquire/AcquireControl.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/measure/MeasDriver.h"
#include "core/wave_display/MeasIndicator.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "usr_lib/meas_rounding.h"

namespace {

bool source_disp_info(int src, DATA_ZOOM_INFO* out, bool* record_based) {
    *record_based = true;
    if (MeasIndicator::is_digital(static_cast<std::uint8_t>(src))) {
        Logic_Analyzer_System* s = logic_analyzer_system_instance();
        if (!s)
            return false;
        *out = s->display_mapping(false);
        return true;
    }
    AcquireControl* a = get_acquire_controller();
    const DATA_ZOOM_INFO* d = a ? a->get_main_disp_info(src) : nullptr;
    if (!d)
        return false;
    *out = *d;
    const auto& math_type = meas_math_links().math_type;
    *record_based = !(src >= 4 && src <= 7 && math_type && math_type(src) == 2);
    return true;
}


void connect_indicator(kel_meas_control& control) {
    MeasIndicator* ind = MeasIndicator::create();
    ind->links() = meas_indicator_links();
    // The settings load has already chosen the item; later changes come through the link.
    ind->set_item({control.get_indicator_param_index(), control.get_indicator_src1(), control.get_indicator_src2()});
    meas_engine_links().indicator = meas_indicator_item_link();
    wave_display_hooks().measure = meas_indicator_wave_links();
}

} // namespace

// The indicator's questions: the measurement switches and trend of the process's measurement
// control, the zoom, the sources' display mapping and the traces' colours.
MeasIndicatorLinks meas_indicator_links() {
    return {
        .meas_on = [] { return kel_meas_control::instance().get_meas_is_on(); },
        .indicator_switch = [] { return kel_meas_control::instance().get_indicator_switch(); },
        .gate_on = [] { return kel_meas_control::instance().get_meas_area() == 1; },
        .zoom_on = [] {
            XControl* x = get_x_controller();
            return x && x->is_zoom_enabled();
        },
        .disp_info = source_disp_info,
        // The traces' own colours: the palette's for CH1..CH4, the model's for math and reference.
        .colour = [](int ch) -> std::uint32_t {
            const auto& colour = wave_display_hooks().acquisition.channel_colour;
            if (colour)
                return colour(ch);
            YControl* y = get_y_controller();
            YModel* m = y ? y->get_model(ch) : nullptr;
            return m ? m->get_colour() : 0;
        },
        .trend = [](MeasIndicatorItem* item, std::vector<meas_cycle_entry>* points) {
            if (!kel_meas_control::instance().get_trend_is_on(MEAS_TREND_SLOT))
                return false;
            MeasTrend t = kel_meas_control::instance().get_trend(MEAS_TREND_SLOT);  // copied under the engine mutex
            if (!t.valid)
                return false;
            *item = {t.item, t.src1, t.src2};
            *points = std::move(t.points);
            return true;
        },
        .positions = nullptr,  // the painter reads the measurement library itself
    };
}

MeasDriverCursorLinks meas_driver_cursor_links() {
    return {
        // The cursor gate of a source: the X cursors of the window that shows it. Read on the
        // acquisition thread outside the frame composition (no window lock held).
        .cursor_indexes = [](int src, int* xa, int* xb) {
            const int ch = MeasIndicator::channel_of(static_cast<std::uint8_t>(src));
            if (!find_window_by_source(ch))
                return false;
            kel_cursor_control& c = kel_cursor_control::instance();
            *xa = c.get_xa_index(ch);
            *xb = c.get_xb_index(ch);
            return true;
        },
    };
}

bool meas_setup() {
    install_meas_statistics_rounding();
    kel_meas_control& control = kel_meas_control::instance();
    // The displayed items come back from their stored cells when the main screen builds the
    // measurement monitor, which runs before this; a second pass here would find every item
    // already listed.
    connect_indicator(control);
    if (!meas_calculate_init())
        return false;
    meas_driver()->cursor_links() = meas_driver_cursor_links();
    return true;
}
