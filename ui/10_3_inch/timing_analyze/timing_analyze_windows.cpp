#include "ui/10_3_inch/timing_analyze/timing_analyze_windows.h"

#include <utility>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "ui/10_3_inch/horiz/kel_analyze.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_inform.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_result_monitor.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

namespace {

// Shows the totals overlay in the window's lower left corner while the analysis is on.
void place_overlay(kel_main_dock_win* win) {
    AnalyzeControl* c = AnalyzeControl::instance();
    if (!win || !win->get_background() || !c || c->get_analyze_state() != 1) {
        kel_analyze_inform_win::hide();
        return;
    }
    kel_obj* bg = win->get_background();
    kel_analyze_inform_win::show(bg, 20, (int16_t)(bg->get_height() - 120));
}

// Follows the analysis state for the overlay of one main window.
class overlay_watch : public kel_widget {
public:
    explicit overlay_watch(kel_main_dock_win* w) : kel_widget(w->get_background()), win(w) {
        set_size(0, 0);
        add_flag(LV_OBJ_FLAG_HIDDEN);
        add_event(get_event_update(), this, &overlay_watch::cb_update);
        if (AnalyzeControl* c = AnalyzeControl::instance())
            c->bind_analyze_state(this);
    }

private:
    // Updates arrive under the cells' lock, where the overlay may not be closed.
    void cb_update(kas_event_t*) { place_step.request(); }
    kel_main_dock_win* win;
    kel_deferred place_step{this, [this] { place_overlay(win); }};
};

} // namespace

timing_analyze_screen_parts timing_analyze_main_screen_parts() {
    return {
        .create_result_monitors = [](kel_obj*) {
            new kel_analyze_result_monitor(gScreen()); // lives as long as the screen
            new kel_analyze_inform_monitor(gScreen()); // lives as long as the screen
        },
    };
}

TimingAnalyzeEntry timing_analyze_entry_links() {
    return {.open = [] { kel_timing_analyze::new_del_instance(gScreen()); }};
}

void connect_timing_analyze_windows() {
    get_main_screen_parts().timing_analyze = timing_analyze_main_screen_parts();
    analyze_timing_entry() = timing_analyze_entry_links();
    get_timing_analyze_dock_links() = timing_analyze_dock_program_links();
}

timing_analyze_dock_links timing_analyze_dock_program_links() {
    return {
        .create_overlay = [](kel_main_dock_win* win) {
            new overlay_watch(win); // lives as long as the window
            place_overlay(win);
        },
        .layout_overlay = [](kel_main_dock_win* win) { place_overlay(win); },
        // The main waveform window refreshes when an analysis starts or stops.
        .bind_analyze_state = [](kel_obj* window) {
            if (AnalyzeControl* c = AnalyzeControl::instance())
                c->bind_analyze_state(window);
        },
    };
}
