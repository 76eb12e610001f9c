#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include <iterator>

#include "ui/10_3_inch/toolbar/app_table.h"
#include "widgets/kel_timebase_mode.h"

main_screen_parts& get_main_screen_parts() {
    static main_screen_parts p;
    return p;
}

namespace {

using AppAction = std::function<void()>* (*)(main_screen_parts&);

// The action `Action` of the family `Family`.
template <auto Family, auto Action>
std::function<void()>* answer(main_screen_parts& p) {
    return &((p.*Family).*Action);
}

using P = main_screen_parts;
// Each application id and the family's member that answers it.
constexpr AppAction kAppActions[] = {
    answer<&P::meas, &meas_screen_parts::toggle_measure>,                     // 0
    answer<&P::cursor, &cursor_screen_parts::toggle_cursor>,                  // 1
    answer<&P::meas, &meas_screen_parts::toggle_dvm>,                         // 2
    answer<&P::meas, &meas_screen_parts::toggle_counter>,                     // 3
    answer<&P::math, &math_screen_parts::toggle_math>,                        // 4
    answer<&P::storage, &storage_screen_parts::toggle_ref>,                   // 5
    answer<&P::cursor, &cursor_screen_parts::toggle_area_histogram>,          // 6
    answer<&P::search, &search_screen_parts::toggle_search>,                  // 7
    answer<&P::decode, &decode_screen_parts::toggle_decode>,                  // 8
    answer<&P::search, &search_screen_parts::toggle_navigation>,              // 9
    answer<&P::record, &record_screen_parts::toggle_record>,                  // 10
    answer<&P::search, &search_screen_parts::toggle_marks>,                   // 11
    answer<&P::math, &math_screen_parts::toggle_fft>,                         // 12
    answer<&P::power_analysis, &power_analysis_screen_parts::toggle_power_analysis>, // 13
    answer<&P::pass_fail, &pass_fail_screen_parts::toggle_pass_fail>,         // 14
    answer<&P::storage, &storage_screen_parts::toggle_storage>,               // 15
    answer<&P::toolbar, &toolbar_screen_parts::toggle_display>,               // 16
    answer<&P::utility, &utility_screen_parts::toggle_utility>,               // 17
    answer<&P::toolbar, &toolbar_screen_parts::toggle_help>,                  // 18
    // 19: the area-drawing button switches the gesture aim itself when its state changes.
    nullptr,
};
static_assert(std::size(kAppActions) == kAppCount, "one entry per application");

void create(const std::function<void(kel_obj*)>& monitor, kel_obj* screen) {
    if (monitor)
        monitor(screen);
}

} // namespace

std::function<void()>* main_screen_app_action(main_screen_parts& p, int app_id) {
    if (app_id < 0 || app_id >= kAppCount || !kAppActions[app_id])
        return nullptr;
    return kAppActions[app_id](p);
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
