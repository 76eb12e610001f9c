#pragma once
// The knob-key UI fixture plus the program's timing-analysis controller and analyzers (made
// once per program) with fake surroundings: the analysis off, the acquisition running, every
// analyzer at its standard settings, and fake engines that count decoder set-ups and captures.
#include <algorithm>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "board/api/input_records.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_key_line_edit.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_box.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_txt.h"
#include "plugins/storage/storage.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {

struct CountingEngine : AnalyzeEngine {
    int decoder_setups = 0, captures = 0;
    void apply_decode() override { ++decoder_setups; }
    int capture() override { return ++captures; }
};

class TimingUiTest : public ValueWidgetTest {
protected:
    static void SetUpTestSuite() {
        ValueWidgetTest::SetUpTestSuite();
        create_acquire_controller();
        analyze_controller_init();
    }
    void SetUp() override {
        ValueWidgetTest::SetUp();
        c = AnalyzeControl::instance();
        ASSERT_NE(c, nullptr);
        AnalyzeEnv e;
        e.prompt = [](int) {};
        e.prompt_text = [](int, const char*) {};
        e.real_path = [](const std::string& p) { return display_path_to_real(p); };
        c->set_env(e);
        for (int t = 0; t < AnalyzeControl::kTypes; t++)
            c->set_engine(t, &engine);
        c->reset(); // no verdict, no held trace, the run gate free, the analysis off
        set_acquisition_stopped(false);
        IIC_Analyzer& i = *IIC_Analyzer::instance();
        i.set_speed(IIC_SPEED_STANDARD, false);
        i.load_default_limits();
        i.set_sda_source(0, false);
        i.set_scl_source(1, false);
        i.set_screening(IIC_SCREEN_NONE, false);
        i.set_address(0, false);
        i.set_address_length(0, false);
        CAN_Analyzer& n = *CAN_Analyzer::instance();
        n.set_source(0, false);
        n.set_type(CAN_TYPE_H, false);
        n.set_bit_rate(10000, false);
        n.set_screening(CAN_SCREEN_NONE, false);
        n.set_frame_id(0, false);
        n.set_bit_time_diff(CAN_BIT_DIFF_0, false);
        n.set_threshold(50, false);
        IIS_Analyzer& s2 = *IIS_Analyzer::instance();
        s2.load_default_limits();
        s2.set_sck_src(0, false);
        s2.set_ws_src(1, false);
        s2.set_sd_src(2, false);
        s2.set_sender(IIS_SENDER_MASTER, false);
        Reset_Analyzer& r = *Reset_Analyzer::instance();
        r.load_default_limits();
        r.set_reset_src(0, false);
        r.set_wdi_src(0, false);
        r.set_mr_src(0, false);
        r.set_polarity(0, false);
        SPI_Analyzer& p = *SPI_Analyzer::instance();
        p.load_default_limits();
        p.set_sck_src(0, false);
        p.set_cs_src(1, false);
        p.set_sdi_src(2, false);
        p.set_sdo_src(3, false);
        p.set_edge(ANALYZE_EDGE_RISING, false);
        p.set_sdo_dis_switch(ANALYZE_OFF, false);
        p.set_speed_filter(ANALYZE_OFF, false);
        settle();
        engine = CountingEngine{};
        host = kel_obj_sample::wrap(lv_obj_create(lv_scr_act()));
        host->set_size(840, 460);
        lv_obj_set_style_pad_all(host->obj, 0, 0);
        lv_obj_set_style_bg_color(host->obj, lv_color_hex(0x1E2126), 0); // the window's dark ground
        lv_obj_clear_flag(host->obj, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_update_layout(host->obj);
    }
    void TearDown() override {
        host->close();
        settle();
        for (int t = 0; t < AnalyzeControl::kTypes; t++)
            c->set_engine(t, nullptr);
        ValueWidgetTest::TearDown();
    }
    // One UI pass: queued cell updates, the UI timer's work, then the deferred destructions.
    void settle() {
        kel_obj::exeListUpdate();
        lv_timer_handler();
        obj_destroy_release();
        lv_obj_update_layout(lv_scr_act());
    }
    static void set_acquisition_stopped(bool stopped) {
        get_acquire_controller()->set_acq_status(stopped ? 0 : 1, false);
    }
    void analysis_on_running() {
        c->model().analyze_state->set(ANALYZE_ON, false);
        c->model().pause_state->set(1, false);
    }
    void analysis_on_stopped() {
        c->model().analyze_state->set(ANALYZE_ON, false);
        c->model().pause_state->set(1, false);
        set_acquisition_stopped(true);
    }
    // One detent of the function knob on a hex box's leftmost digit, the page's echo through its
    // cell included; returns what the box shows then.
    std::string knob_top_digit(kel_analyze_hex_box* b, uint32_t key) {
        if (!lv_obj_get_group(b->obj))
            lv_group_add_obj(group, b->obj);
        lv_group_focus_obj(b->obj);
        b->send_event(LV_EVENT_CLICKED, nullptr);
        knob(b, key);
        settle();
        return b->get_text();
    }
    // A user's pick in a drop list.
    static void pick(kel_drop_btn_title* list, int i) {
        list->set_selected(i);
        list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A tap as the touch gesture recogniser delivers it.
    static void tap_gesture(kel_obj* o) {
        GestureEvent g{};
        g.type = kGestureDoubleTap;
        o->send_event(get_event_gesture(), &g);
    }
    // Every label under root shows its whole text: as wide as its text and inside root.
    static std::string cut_labels(lv_obj_t* root) {
        std::string cut;
        lv_obj_update_layout(root);
        lv_area_t outer;
        lv_obj_get_coords(root, &outer);
        walk(root, outer, cut);
        return cut;
    }

    AnalyzeControl* c = nullptr;
    CountingEngine engine;
    kel_obj* host = nullptr;

private:
    static void walk(lv_obj_t* o, const lv_area_t& outer, std::string& cut) {
        if (lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN))
            return;
        if (lv_obj_check_type(o, &lv_label_class)) {
            const char* t = lv_label_get_text(o);
            lv_point_t size;
            lv_txt_get_size(&size, t, lv_obj_get_style_text_font(o, LV_PART_MAIN), 0, 0, LV_COORD_MAX, 0);
            lv_area_t a;
            lv_obj_get_coords(o, &a);
            if (t && *t &&
                (size.x > lv_area_get_width(&a) || a.x1 < outer.x1 || a.x2 > outer.x2 || a.y1 < outer.y1 ||
                 a.y2 > outer.y2))
                cut += std::string(t) + "; ";
        }
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); i++)
            walk(lv_obj_get_child(o, (int32_t)i), outer, cut);
    }
};

} // namespace osc::test
