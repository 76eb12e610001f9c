#include "ui/10_3_inch/timing_analyze/kel_reset_config.h"

#include "plugins/timing_analyze/bus_analyzers.h"
#include "widgets/kel_drop_btn_title.h"

namespace {
Reset_Analyzer& reset() { return *Reset_Analyzer::instance(); }

// None of these lines is handed to a decoder: a pick is only stored.
const analyze_drop_row kRows[] = {
    ANALYZE_DROP_ROW(reset, reset_src, false),
    ANALYZE_DROP_ROW(reset, wdi_src, false),
    ANALYZE_DROP_ROW(reset, mr_src, false),
    ANALYZE_DROP_ROW(reset, polarity, false),
};
} // namespace

kel_reset_config::kel_reset_config(kel_obj* parent) : kel_analyze_drop_page(parent, "RESET_CONFIG", kRows, 4) {
    build_widgets();
    show_all();
}

void kel_reset_config::build_widgets() {
    drop(RESET)->set_pos(10, 20);
    drop(RESET)->update_layout();
    drop(WDI)->set_pos((int16_t)(drop(RESET)->get_x2() + 20), drop(RESET)->get_y());
    drop(WDI)->update_layout();
    drop(MR)->set_pos((int16_t)(drop(WDI)->get_x2() + 20), drop(WDI)->get_y());
    drop(POLARITY)->set_pos(drop(RESET)->get_x(), (int16_t)(drop(RESET)->get_y2() + 40));
}
