// The program's marks and navigation on the timebase, the search engine, the area zoom, the
// waveform windows and the key dispatch.
#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "plugins/navigation/MarkControl.h"
#include "plugins/navigation/NavigationLayers.h"
#include "plugins/navigation/NavigationLinks.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/navigation/mark_system.h"
#include "plugins/navigation/navigation_event.h"
#include "plugins/search/search_mark.h"

void navigation_stop_playing() {
    kel_navigation_control& n = kel_navigation_control::instance();
    if (n.get_play_status() != 0)
        n.set_play_status(0, true);
}

void navigation_after_settings_load() {
    kel_navigation_control::instance().after_settings_load();
    // The mark play state is kept too, but its task is never registered at start-up: a stored
    // 1 would show playing while nothing plays.
    MarkControl& m = MarkControl::instance();
    if (m.get_mark_play_status() != 0)
        m.set_mark_play_status(false, false);
}

void create_navigation_event_task() { navigation_event::create(); }
void create_navigation_time_task() { time_navigation_create(); }

NavigationLinks navigation_core_links() {
    NavigationLinks l;
    l.current_channel = [] { return static_cast<int>(ChannelOrder::instance().get_current_channel()); };
    l.time_ps = [](int ch) {
        XControl* x = get_x_controller();
        return x ? x->get_time(ch, false) : 0.0;
    };
    l.depth = [](int ch) -> std::int64_t {
        XControl* x = get_x_controller();
        return x ? x->get_depth(ch, false) : 0;
    };
    l.scale_ps = [](int ch) {
        XControl* x = get_x_controller();
        return x ? x->get_scale_time(ch, false) : 0.0;
    };
    l.time_to_point = [](double scale, double t) {
        XControl* x = get_x_controller();
        return x ? x->time_to_point(scale, t) : 0;
    };
    l.set_depth = [](int ch, std::int64_t p) {
        if (XControl* x = get_x_controller())
            x->set_depth(ch, p, false, true);
    };
    l.move_position = [](int ch, int delta) {
        if (XControl* x = get_x_controller())
            x->move_position(ch, delta);
    };
    l.record_edges = [](int ch, std::int64_t* left, std::int64_t* right) {
        AcquireControl* a = get_acquire_controller();
        DATA_ZOOM_INFO* d = a ? a->get_main_disp_info(ch) : nullptr;
        if (!d)
            return false;
        *left = d->Left;
        *right = d->Right;
        return true;
    };
    l.display_ready = [](bool) {
        AcquireControl* a = get_acquire_controller();
        const int ch = ChannelOrder::instance().get_current_channel();
        DATA_ZOOM_INFO* d = a ? a->get_main_disp_info(ch) : nullptr;
        return d && d->Right > d->Left;
    };
    l.zoom_left = [] { return kel_area_zoom_control::get_instance().get_left_pos(); };
    l.zoom_right = [] { return kel_area_zoom_control::get_instance().get_right_pos(); };
    l.hw_idle = [] {
        HW_TaskManager* m = get_hw_manager();
        return !m || m->is_idle();
    };
    l.load_events = [](std::vector<search_record>& out) {
        if (search_mark* m = search_mark::get_instance())
            m->load_total_search_data(out);
    };
    l.set_mark_center = [](std::int32_t start) {
        if (kel_search_control* c = kel_search_control::instance())
            c->set_mark_center(start);
    };
    l.set_current_event = [](std::int32_t start) {
        if (search_mark* m = search_mark::get_instance())
            m->set_current_event(start);
    };
    return l;
}

WaveOverlay navigation_wave_overlay() {
    return {
        .draw = [](const WaveLayerTarget& t) {
            MarkSystem* m = MarkSystem::instance();
            if (!m || !t.window)
                return;
            const canvas_window_info area{static_cast<std::int16_t>(t.rect.x), static_cast<std::int16_t>(t.rect.y),
                                          static_cast<std::int16_t>(t.rect.width),
                                          static_cast<std::int16_t>(t.rect.height)};
            m->draw_marks(t.window, area, t.layer == 1);
        },
    };
}

void navigation_system_init() {
    navigation_links() = navigation_core_links();
    MarkControl::instance().init();
    kel_navigation_control::instance().init();
    wave_display_hooks().navigation_marks = navigation_wave_overlay();
}
