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

constexpr int kOverlayW = kel_analyze_inform_win::kWidth, kOverlayH = kel_analyze_inform_win::kHeight;
constexpr int kOverlayX = 20, kOverlayRise = 120; // left edge, and top above the window's foot
constexpr int kOverlayGap = 20;

bool meets(const int16_t a[4], int x, int y) {
    return x <= a[2] && a[0] <= x + kOverlayW - 1 && y <= a[3] && a[1] <= y + kOverlayH - 1;
}

// The overlay's place: the window's lower left corner, 20 in and 120 up from the foot, clear of
// the time labels along the foot. With the zoom view on, a short window brings that corner up to
// the zoom factor boxes at the zoom view's top, and the overlay would cover them; it then keeps
// its row and steps right, past the boxes, so that both read whole and the boxes can be tapped.
// A window too narrow for that has no room for it beside the boxes (the rows above and below
// them are each lower than the overlay): it is left out there while the window is that small,
// and the information window still shows the same totals. False when it is left out.
bool overlay_place(kel_main_dock_win* win, kel_obj* bg, int16_t* px, int16_t* py) {
    int x = kOverlayX;
    const int y = bg->get_height() - kOverlayRise;
    int16_t boxes[4];
    if (win->zoom_boxes_rect(boxes) && meets(boxes, x, y)) {
        x = boxes[2] + 1 + kOverlayGap;
        if (x + kOverlayW > bg->get_width())
            return false;
    }
    *px = (int16_t)x;
    *py = (int16_t)y;
    return true;
}

// Shows the totals overlay while the analysis is on.
void place_overlay(kel_main_dock_win* win) {
    AnalyzeControl* c = AnalyzeControl::instance();
    if (!win || !win->get_background() || !c || c->get_analyze_state() != 1) {
        kel_analyze_inform_win::hide();
        return;
    }
    kel_obj* bg = win->get_background();
    int16_t x = 0, y = 0;
    const bool room = overlay_place(win, bg, &x, &y);
    kel_analyze_inform_win::show(bg, x, y)->set_hidden(!room);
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
