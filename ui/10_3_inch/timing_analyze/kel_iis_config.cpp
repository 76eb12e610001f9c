#include "ui/10_3_inch/timing_analyze/kel_iis_config.h"

#include "plugins/timing_analyze/bus_analyzers.h"
#include "widgets/kel_drop_btn_title.h"

namespace {
IIS_Analyzer& iis() { return *IIS_Analyzer::instance(); }

const analyze_drop_row kRows[] = {
    ANALYZE_DROP_ROW(iis, sck_src, true),
    ANALYZE_DROP_ROW(iis, ws_src, true),
    ANALYZE_DROP_ROW(iis, sd_src, true),
    ANALYZE_DROP_ROW(iis, sender, false),
};
} // namespace

kel_iis_config::kel_iis_config(kel_obj* parent) : kel_analyze_drop_page(parent, "IIS_CONFIG", kRows, 4) {
    drop(SCK)->set_pos(10, 20);
    drop(SCK)->update_layout();
    drop(WS)->set_pos((int16_t)(drop(SCK)->get_x2() + 20), 20);
    drop(WS)->update_layout();
    drop(SD)->set_pos((int16_t)(drop(WS)->get_x2() + 20), 20);
    drop(SENDER)->set_pos(10, (int16_t)(drop(SCK)->get_y2() + 40));
    show_all();
}
