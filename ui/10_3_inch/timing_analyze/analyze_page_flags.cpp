#include "ui/10_3_inch/timing_analyze/analyze_page_flags.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_page.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kDecorateLine = "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/decorate_line.png";
} // namespace

bool analysis_running() {
    AnalyzeControl* c = AnalyzeControl::instance();
    return c && c->get_analyze_state() == 1;
}

bool acquisition_stopped() {
    AcquireControl* a = get_acquire_controller();
    return a && a->get_acq_status() == 0;
}

void analyze_page_flags::decoder_change_check(bool differs) {
    if (!differs || !analysis_running())
        return;
    decoder_changed = true;
    if (acquisition_stopped())
        AnalyzeControl::instance()->rearm_analysis(0);
}

void analyze_page_flags::reanalyse_check(bool differs) {
    if (differs && analysis_running() && acquisition_stopped())
        reanalyse = true;
}

void analyze_page_flags::decoder_step() {
    if (!decoder_changed)
        return;
    decoder_changed = false;
    if (AnalyzeControl* c = AnalyzeControl::instance())
        c->set_decode_param();
}

void analyze_page_flags::reanalyse_step() {
    if (!reanalyse)
        return;
    reanalyse = false;
    if (AnalyzeControl* c = AnalyzeControl::instance())
        c->analyze_once();
}

void add_page_lines(kel_page* page) {
    page->update_layout();
    const int16_t w = (int16_t)(page->get_width() - 8);
    for (lv_align_t a : {LV_ALIGN_TOP_MID, LV_ALIGN_BOTTOM_MID}) {
        auto* line = new kel_img(page, kDecorateLine);
        line->stretch(w, 2);
        line->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        if (line->obj)
            lv_obj_align(line->obj, a, 0, 0);
    }
}
