#include "ui/10_3_inch/timing_analyze/kel_analyze_param.h"

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "ui/10_3_inch/timing_analyze/analyze_key_btn.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param_export.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param_import.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/timing_analyze/kel_can_param_setting.h"
#include "ui/10_3_inch/timing_analyze/kel_iic_param_setting.h"
#include "ui/10_3_inch/timing_analyze/kel_iis_param_setting.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/timing_analyze/kel_reset_param_setting.h"
#include "ui/10_3_inch/timing_analyze/kel_spi_param_setting.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kButtonRow = 420, kButtonWidth = 200;
} // namespace

kel_analyze_param::kel_analyze_param(kel_obj* parent) : kel_page(parent, "ANALYZE_PARAM") {
    set_size(parent ? parent->get_width() : 840, 470);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    AnalyzeControl* c = AnalyzeControl::instance();
    type = (int16_t)(c ? c->get_analyze_type() : 0);
    switch (type) {
    case ANALYZE_SPI: limits = new kel_spi_param_setting(this); break;
    case ANALYZE_CAN: limits = new kel_can_param_setting(this); break;
    case ANALYZE_IIS: limits = new kel_iis_param_setting(this); break;
    case ANALYZE_RESET: limits = new kel_reset_param_setting(this); break;
    default: limits = new iic_param_setting(this); break;
    }
    limits->set_pos(10, 0);
    const int16_t w = get_width();
    import_btn = analyze_key_btn(this, page_row_caption(this, 0), kButtonWidth);
    import_btn->set_pos(40, kButtonRow);
    export_btn = analyze_key_btn(this, page_row_caption(this, 1), kButtonWidth);
    export_btn->set_pos((int16_t)(w / 3 + 40), kButtonRow);
    default_btn = analyze_key_btn(this, page_row_caption(this, 2), kButtonWidth);
    default_btn->set_pos((int16_t)(2 * w / 3 + 40), kButtonRow);
    import_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_param::cb_import);
    export_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_param::cb_export);
    default_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_param::cb_default);
}

void kel_analyze_param::cb_import(kas_event_t*) {
    kel_analyze_param_import::close_open();
    import_win = kel_analyze_param_import::open(gScreen(), type);
}

void kel_analyze_param::cb_export(kas_event_t*) {
    kel_analyze_param_export::close_open();
    export_win = kel_analyze_param_export::open(gScreen(), type);
}

void kel_analyze_param::cb_default(kas_event_t*) {
    limits->load_defaults();
    if (AnalyzeControl* c = AnalyzeControl::instance())
        c->set_param_standard(1, true);
}
