#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include "widgets/kel_timebase_mode.h"

main_screen_parts& get_main_screen_parts() {
    static main_screen_parts p;
    return p;
}

namespace {

void create(const std::function<void(kel_obj*)>& monitor, kel_obj* screen) {
    if (monitor)
        monitor(screen);
}

} // namespace

std::function<void()>* main_screen_app_action(main_screen_parts& p, int app_id) {
    switch (app_id) {
    case 0: return &p.meas.toggle_measure;
    case 1: return &p.cursor.toggle_cursor;
    case 2: return &p.meas.toggle_dvm;
    case 3: return &p.meas.toggle_counter;
    case 4: return &p.math.toggle_math;
    case 5: return &p.storage.toggle_ref;
    case 6: return &p.cursor.toggle_area_histogram;
    case 7: return &p.search.toggle_search;
    case 8: return &p.decode.toggle_decode;
    case 9: return &p.search.toggle_navigation;
    case 10: return &p.record.toggle_record;
    case 11: return &p.search.toggle_marks;
    case 12: return &p.math.toggle_fft;
    case 13: return &p.power_analysis.toggle_power_analysis;
    case 14: return &p.pass_fail.toggle_pass_fail;
    case 15: return &p.storage.toggle_storage;
    case 16: return &p.toolbar.toggle_display;
    case 17: return &p.utility.toggle_utility;
    case 18: return &p.toolbar.toggle_help;
    // 19, the area drawing: its button switches the gesture aim itself when its state changes.
    default: return nullptr;
    }
}

void create_monitors_before_bar(const main_screen_parts& p, kel_obj* screen) {
    create(p.decode.create_event_list_monitor, screen);
    // The search event list follows the decode lists; the mark list comes last.
    create(p.search.create_event_list_monitor, screen);
    new kel_timebase_mode(); // lives as long as the screen
    create(p.power_analysis.create_monitor, screen);
    create(p.search.create_mark_list_monitor, screen);
}

void create_monitors_after_bar(const main_screen_parts& p, kel_obj* screen) {
    create(p.meas.create_result_monitor, screen);
    create(p.cursor.create_result_monitor, screen);
    create(p.timing_analyze.create_result_monitors, screen);
    create(p.math.create_fft_list_monitor, screen);
    create(p.pass_fail.create_monitor, screen);
    create(p.utility.create_power_on_watch, screen);
}
