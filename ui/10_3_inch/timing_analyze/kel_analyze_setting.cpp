#include "ui/10_3_inch/timing_analyze/kel_analyze_setting.h"

#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "core/horizontal/XControl.h"
#include "ui/10_3_inch/timing_analyze/analyze_key_btn.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_res_save.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/timing_analyze/kel_can_config.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_set_view.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/timing_analyze/kel_iic_config.h"
#include "ui/10_3_inch/timing_analyze/kel_iis_config.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/timing_analyze/kel_reset_config.h"
#include "ui/10_3_inch/timing_analyze/kel_spi_config.h"
#include "widgets/kel_switch.h"
#include "widgets/keyboard_limits.h"
#include "toolkit/lvgl.h"

namespace {
enum Entry {
    kType = 0,
    kSwitch,
    kPause,
    kContinue,
    kReset,
    kStopCondition,
    kFailCount,
    kTotalCount,
    kDecode,
    kCopyDecode,
    kResultShow,
    kResultSave
};
constexpr int kCountKeyboard = 7;

AnalyzeControl* control() { return AnalyzeControl::instance(); }

kel_drop_btn_title* make_drop(kel_page* page, int entry) {
    std::vector<const char*> o = page_row_options(page, entry);
    return new kel_drop_btn_title(page, page_row_caption(page, entry), (int)o.size(), o.data(), 0, 160, 0);
}
} // namespace

kel_analyze_setting::kel_analyze_setting(kel_obj* parent, int16_t width) : kel_page(parent, "ANALYZE_SETTING") {
    set_size(width, 460);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);

    type = make_drop(this, kType);
    type->set_pos(10, 0);
    type->update_layout();
    analyze_switch = new kel_switch(this, page_row_caption(this, kSwitch), 0);
    analyze_switch->set_pos((int16_t)(type->get_x2() + 20), 0);
    analyze_switch->update_layout();
    run_btn = analyze_key_btn(this, page_row_caption(this, kPause), 120);
    run_btn->set_pos((int16_t)(analyze_switch->get_x2() + 80), analyze_switch->get_y());
    run_btn->update_layout();
    reset_btn = analyze_key_btn(this, page_row_caption(this, kReset), 120);
    reset_btn->set_pos((int16_t)(run_btn->get_x2() + 20), run_btn->get_y());

    stop_condition = make_drop(this, kStopCondition);
    stop_condition->set_pos(10, (int16_t)(type->get_y2() + 40));
    stop_condition->update_layout();
    const keyboard_limits limits{kCountKeyboard, nullptr, 1, 10000000, 1};
    keyboard_limits fail_limits = limits;
    fail_limits.title = page_row_caption(this, kFailCount);
    fail_count = new kel_knob_box_num(this, fail_limits.title, &fail_limits, 0, true);
    fail_count->set_pos((int16_t)(stop_condition->get_x2() + 20), stop_condition->get_y());
    fail_count->update_layout();
    keyboard_limits total_limits = limits;
    total_limits.title = page_row_caption(this, kTotalCount);
    total_count = new kel_knob_box_num(this, total_limits.title, &total_limits, 0, true);
    total_count->set_pos((int16_t)(fail_count->get_x2() + 60), stop_condition->get_y());
    fail_count->set_disabled(true);
    total_count->set_disabled(true);

    decode_btn = analyze_key_btn(this, page_row_caption(this, kDecode), 150);
    decode_btn->set_pos(10, 400);
    decode_btn->update_layout();
    copy_btn = analyze_key_btn(this, page_row_caption(this, kCopyDecode), 170);
    copy_btn->set_pos((int16_t)(decode_btn->get_x2() + 20), 400);
    copy_btn->update_layout();
    result_switch = new kel_switch(this, page_row_caption(this, kResultShow), 0);
    result_switch->set_pos((int16_t)(copy_btn->get_x2() + 65), 400);
    result_switch->update_layout();
    save_btn = analyze_key_btn(this, page_row_caption(this, kResultSave), 120);
    save_btn->set_pos((int16_t)(result_switch->get_x2() + 40), result_switch->get_y());

    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_setting::cb_type);
    analyze_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_setting::cb_switch);
    run_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_setting::cb_run);
    reset_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_setting::cb_reset);
    stop_condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_setting::cb_stop_condition);
    fail_count->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_setting::cb_fail_count);
    fail_count->add_event(get_event_keyboard(), this, &kel_analyze_setting::cb_fail_count);
    total_count->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_setting::cb_total_count);
    total_count->add_event(get_event_keyboard(), this, &kel_analyze_setting::cb_total_count);
    decode_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_setting::cb_decode);
    copy_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_setting::cb_copy);
    result_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_setting::cb_result_show_changed);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_setting::cb_save);
    const uint32_t upd = get_event_update();
    type->add_event(upd, this, &kel_analyze_setting::upd_type);
    analyze_switch->add_event(upd, this, &kel_analyze_setting::upd_switch);
    run_btn->add_event(upd, this, &kel_analyze_setting::upd_run);
    stop_condition->add_event(upd, this, &kel_analyze_setting::upd_stop_condition);
    fail_count->add_event(upd, this, &kel_analyze_setting::upd_fail_count);
    total_count->add_event(upd, this, &kel_analyze_setting::upd_total_count);
    result_switch->add_event(upd, this, &kel_analyze_setting::upd_result_show);
    add_event(upd, this, &kel_analyze_setting::upd_page);
    add_event(LV_EVENT_DELETE, this, &kel_analyze_setting::cb_deleted);

    if (AnalyzeControl* c = control()) {
        c->bind_analyze_type(type);
        c->bind_analyze_state(analyze_switch);
        c->bind_pause_state(run_btn);
        c->bind_stop_reach(run_btn);
        c->bind_stop_condition(stop_condition);
        c->bind_failnum(fail_count);
        c->bind_totalnum(total_count);
        c->bind_result_switch(result_switch);
    }
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);

    show_config_page();
    update_stop_condition();
    update_fail_count();
    update_total_count();
    update_result_show();
    update_analyze_switch();
    update_page();
}

kel_analyze_setting::~kel_analyze_setting() { lv_async_call_cancel(&kel_analyze_setting::run_requests, this); }

void kel_analyze_setting::cb_deleted(kas_event_t*) {
    lv_async_call_cancel(&kel_analyze_setting::run_requests, this);
    requested_ = 0;
    // The report window belongs to this page.
    if (kel_analyze_res_save::instance())
        kel_analyze_res_save::new_del_instance(nullptr);
}

void kel_analyze_setting::request(unsigned what) {
    if (requested_ == 0)
        lv_async_call(&kel_analyze_setting::run_requests, this);
    requested_ |= what;
}

void kel_analyze_setting::run_requests(void* page) {
    auto* p = static_cast<kel_analyze_setting*>(page);
    const unsigned w = p->requested_;
    p->requested_ = 0;
    if (!p->obj)
        return;
    if (w & kRefreshType)
        p->show_config_page();
    if (w & kRefreshStop)
        p->update_stop_condition();
    if (w & kRefreshFail)
        p->update_fail_count();
    if (w & kRefreshTotal)
        p->update_total_count();
    if (w & kRefreshResult)
        p->update_result_show();
    if (w & kRefreshSwitch)
        p->update_analyze_switch();
    if (w & kRefreshRun)
        p->update_run_button();
    if (w & kRefreshPage)
        p->update_page();
}

void kel_analyze_setting::cb_type(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_analyze_type((eAnalyzeType)type->get_selected(), true);
    show_config_page();
}

void kel_analyze_setting::cb_switch(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_analyze_state(analyze_switch->is_checked() ? 1 : 0, true);
}

void kel_analyze_setting::cb_run(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_pause_state(c->get_pause_state() == 0 ? 1 : 0, true);
}

void kel_analyze_setting::cb_reset(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->reset_counters();
}

void kel_analyze_setting::cb_stop_condition(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_stop_condition((eAnalyzeStopCondition)stop_condition->get_selected(), true);
}

void kel_analyze_setting::cb_fail_count(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_failnum(fail_count->get_value(), true);
}

void kel_analyze_setting::cb_total_count(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_totalnum(total_count->get_value(), true);
}

void kel_analyze_setting::cb_decode(kas_event_t*) { kel_decode_set_view::new_del_instance(gScreen()); }

void kel_analyze_setting::cb_copy(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->copy_decode_param();
}

void kel_analyze_setting::cb_result_show_changed(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_result_switch(result_switch->is_checked() ? ANALYZE_ON : ANALYZE_OFF, true);
}

void kel_analyze_setting::cb_save(kas_event_t*) { kel_analyze_res_save::new_del_instance(gScreen()); }

void kel_analyze_setting::show_config_page() {
    AnalyzeControl* c = control();
    const int t = c ? c->get_analyze_type() : 0;
    type->set_selected(t);
    if (config_page) {
        config_page->close();
        config_page = nullptr;
    }
    switch (t) {
    case ANALYZE_SPI: config_page = new kel_spi_config(this); break;
    case ANALYZE_CAN: config_page = new kel_can_config(this); break;
    case ANALYZE_IIS: config_page = new kel_iis_config(this); break;
    case ANALYZE_RESET: config_page = new kel_reset_config(this); break;
    default: config_page = new kel_iic_config(this); break;
    }
    config_page->set_pos(0, (int16_t)(stop_condition->get_y2() + 20));
}

void kel_analyze_setting::update_run_button() {
    AnalyzeControl* c = control();
    if (c && c->get_analyze_state() != 0) {
        run_btn->set_disabled(c->get_stop_reach() == 1);
        run_btn->set_text(page_row_caption(this, c->get_pause_state() != 0 ? kContinue : kPause));
    } else {
        run_btn->set_text(page_row_caption(this, kPause));
        run_btn->set_disabled(true);
    }
}

void kel_analyze_setting::update_stop_condition() {
    AnalyzeControl* c = control();
    if (!c)
        return;
    // A new condition may release a stop already reached.
    if (c->get_stop_reach() == 1)
        c->check_stop_condition();
    switch (c->get_stop_condition()) {
    case ANALYZE_STOP_NONE:
        fail_count->set_disabled(true);
        total_count->set_disabled(true);
        break;
    case ANALYZE_STOP_FAIL:
        fail_count->set_disabled(false);
        total_count->set_disabled(true);
        break;
    case ANALYZE_STOP_TOTAL:
        fail_count->set_disabled(true);
        total_count->set_disabled(false);
        break;
    }
    stop_condition->set_selected(c->get_stop_condition());
    update_run_button();
}

void kel_analyze_setting::update_fail_count() {
    AnalyzeControl* c = control();
    if (!c)
        return;
    if (c->get_stop_reach() == 1)
        c->check_stop_condition();
    fail_count->set_value(c->get_failnum());
    update_run_button();
}

void kel_analyze_setting::update_total_count() {
    AnalyzeControl* c = control();
    if (!c)
        return;
    if (c->get_stop_reach() == 1)
        c->check_stop_condition();
    total_count->set_value(c->get_totalnum());
    update_run_button();
}

void kel_analyze_setting::update_result_show() {
    AnalyzeControl* c = control();
    const bool on = c && c->get_result_switch() != 0;
    result_switch->set_checked(on);
    save_btn->set_disabled(!on);
}

void kel_analyze_setting::update_analyze_switch() {
    AnalyzeControl* c = control();
    const bool on = c && c->get_analyze_state() != 0;
    result_switch->set_disabled(!on);
    if (!on)
        save_btn->set_disabled(true);
    else if (c->get_result_switch() == 1)
        save_btn->set_disabled(false);
    analyze_switch->set_checked(on);
    update_run_button();
}

void kel_analyze_setting::update_page() {
    AnalyzeControl* c = control();
    if (AcquireSystem::is_scan_running()) {
        // Scan and roll acquisitions are never analysed.
        analyze_switch->set_checked(false);
        analyze_switch->set_disabled(true);
        if (c && c->get_result_switch() != 0)
            result_switch->set_checked(false);
        result_switch->set_disabled(true);
        run_btn->set_disabled(true);
        return;
    }
    const bool on = c && c->get_analyze_state() != 0;
    analyze_switch->set_checked(on);
    analyze_switch->set_disabled(false);
    if (on) {
        result_switch->set_disabled(false);
        if (c->get_result_switch() == 1) {
            result_switch->set_checked(true);
            save_btn->set_disabled(false);
        }
    } else {
        result_switch->set_disabled(true);
        save_btn->set_disabled(true);
    }
    update_run_button();
}
