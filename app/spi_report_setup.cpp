// The SPI analyzer's report pictures and identity texts: the screen set-ups place the main
// timebase and the cursors on a measured spot, the screenshot is the screen capture's, the
// model and serial come from the product identity.
#include "app/spi_report_setup.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "core/horizontal/XControl.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "plugins/search/kel_search_control.h"
#include "widgets/floating_windows.h"
#include "plugins/capture/screen_capture.h"
#include "core/utils/system_info_control.h"
#include "data/language/utility_basic_control.h"
#include "core/horizontal/x_scale_table.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Only the analog channels carry cursors here: an unused line's source (4) would otherwise
// add a math channel to the cursor set.
void add_cursor_sources(kel_cursor_control& c, int a, int b) {
    std::uint32_t mask = c.get_channel_sel();
    for (int s : {a, b})
        if (s >= 0 && s <= 3)
            mask |= 1u << s;
    c.set_channel_sel(mask, true);
}

void show_level(int src_a, int src_b, double level_a, double level_b) {
    kel_cursor_control& c = kel_cursor_control::instance();
    c.set_type(1, true);
    add_cursor_sources(c, src_a, src_b);
    c.set_cursor_on_off(1, true);
    c.set_y_volt_value(0, src_a, level_a, true);
    c.set_y_volt_value(1, src_b, level_b, true);
}

void show_time(std::int64_t pos_a, std::int64_t pos_b, int src_a, int src_b, double t_a, double t_b) {
    AcquireControl* acq = get_acquire_controller();
    AcquireSystem* sys = get_acquire_system();
    XControl* x = get_x_controller();
    if (!acq || !sys || !x)
        return;
    const bool stopped = acq->get_acq_status() == 0;
    const int ch = ChannelOrder::instance().get_current_channel();
    const DATA_ZOOM_INFO source = acq->published_source_info(ch);
    DATA_ZOOM_INFO first, second;
    double align = 0;
    sys->get_data_info(ch, &first, &second, &align, stopped, false, -1, -1);
    const std::int64_t mid = (pos_a + pos_b) / 2;
    const double offset = std::round(static_cast<double>(mid - second.FromTrigger) * first.SampleTime);
    const int point = x->time_to_point(x->get_scale_time(ch, false), offset);
    x->set_depth(ch, point, false, true);
    x->move_position(ch, 0);
    const double span = static_cast<double>(std::llabs(pos_b - pos_a)) * source.SampleTime;
    x->set_scale_index(ch, find_scale_index(span * 2.5 * 0.125), false, true);

    kel_cursor_control& c = kel_cursor_control::instance();
    c.set_cursor_on_off(1, true);
    c.set_type(0, true);
    c.set_x_mode(0, true);
    add_cursor_sources(c, src_a, src_b);
    const double base = static_cast<double>(first.FromLeft) * first.SampleTime -
                        static_cast<double>(second.FromTrigger) * first.SampleTime;
    c.set_x_value(0, src_a, (base + t_a) / 1e12, true);
    c.set_x_value(1, src_b, (base + t_b) / 1e12, true);
}

// What the pictures' set-ups change, as the user had it.
std::function<void()> keep_view() {
    XControl* x = get_x_controller();
    kel_cursor_control& c = kel_cursor_control::instance();
    struct View {
        std::int8_t scale[4] = {};
        std::int64_t depth[4] = {};
        std::uint8_t cursor_on = 0, type = 0, x_mode = 0;
        std::uint32_t sources = 0;
    } v;
    if (x)
        for (int ch = 0; ch < 4; ++ch) {
            v.scale[ch] = x->get_scale_index(ch, false);
            v.depth[ch] = x->get_depth(ch, false);
        }
    v.cursor_on = c.get_cursor_on_off();
    v.type = c.get_type();
    v.x_mode = c.get_x_mode();
    v.sources = c.get_channel_sel();
    return [v] {
        if (XControl* x = get_x_controller())
            for (int ch = 0; ch < 4; ++ch) {
                x->set_scale_index(ch, v.scale[ch], false, true);
                x->set_depth(ch, v.depth[ch], false, true);
                x->move_position(ch, 0);
            }
        kel_cursor_control& c = kel_cursor_control::instance();
        c.set_channel_sel(v.sources, true);
        c.set_x_mode(v.x_mode, true);
        c.set_type(v.type, true);
        c.set_cursor_on_off(v.cursor_on, true);
    };
}

} // namespace

int save_report_screen(const std::string& path) {
    const std::function<void()> show_again = hide_floating_windows();
    const int r = save_screen_image(path.c_str(), CAPTURE_PNG, CAPTURE_AS_SHOWN, 0, 0);
    show_again();
    return r;
}

SearchPictureLinks search_picture_links() {
    // The export runs after its busy box has opened over the search window: neither belongs
    // in the report's picture of the waveform.
    return {.save_screen = [](const char* path) { return save_report_screen(path); }};
}

void connect_search_report_picture() {
    if (kel_search_control* c = kel_search_control::instance())
        c->set_picture_links(search_picture_links());
}

SpiReportLinks spi_report_links() {
    return {
        .model_name = [] {
            system_info_control* s = get_system_info_control();
            return std::string(s && s->get_model_name() ? s->get_model_name() : "");
        },
        .serial_number = [] {
            system_info_control* s = get_system_info_control();
            return std::string(s && s->get_serial_number() ? s->get_serial_number() : "");
        },
        // The second language package is the Chinese one.
        .chinese_texts = [] { return utility_basic_control::instance().get_language() == 1; },
        .save_screen = save_report_screen,
        .show_level = show_level,
        .show_time = show_time,
        .keep_view = keep_view,
    };
}

void connect_spi_report_links() { spi_analyzer_report_links() = spi_report_links(); }
