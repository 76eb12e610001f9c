#pragma once
// The UI fixture with knob keys, plus the program's trigger controller (made once per program)
// brought back to a known state before each test: edge type, rows on CH1..CH4, polarities 0,
// no digital channels and no trigger views.
#include <algorithm>
#include <cstring>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "widgets/logic_analyzer_links.h"
#include "ui/10_3_inch/trigger/trigger_views.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {

class TriggerUiTest : public ValueWidgetTest {
protected:
    static void SetUpTestSuite() {
        ValueWidgetTest::SetUpTestSuite();
        create_trigger_control();
    }
    void SetUp() override {
        ValueWidgetTest::SetUp();
        t = get_trigger_controller();
        ASSERT_NE(t, nullptr);
        auto& m = t->model();
        m.set_trigger_type(0, TRIG_TYPE_EDGE, false);
        for (int row = 0; row < 4; row++)
            m.set_trigger_src(0, row, (uint8_t)row, false);
        for (int src = 0; src < 23; src++) {
            m.set_trigger_src(0, 0, (uint8_t)src, false);
            m.set_polarity(0, 0, 0, false);
        }
        m.set_trigger_src(0, 0, 0, false);
        m.set_trigger_src_select(0, 0, false);
        t->set_sensitive_en(true, false);
        get_logic_analyzer_links() = logic_analyzer_links{};
        trigger_view_makers().fill(nullptr);
        settle();
    }
    void TearDown() override {
        if (kel_trigger_set_view::instance())
            kel_trigger_set_view::new_del_instance(nullptr);
        settle();
        get_logic_analyzer_links() = logic_analyzer_links{};
        trigger_view_makers().fill(nullptr);
        ValueWidgetTest::TearDown();
    }
    // One UI pass: queued cell updates, the UI timer's work, then the deferred destructions.
    void settle() {
        kel_obj::exeListUpdate();
        lv_timer_handler();
        obj_destroy_release();
        lv_obj_update_layout(lv_scr_act());
    }
    // A user's pick in a drop list.
    static void pick(kel_drop_btn_title* list, int i) {
        list->set_selected(i);
        list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }

    TriggerControl* t = nullptr;
};

// The fixture with a band like the TRIGGER window's, 800 x 240, for views built on their own.
class TriggerBandTest : public TriggerUiTest {
protected:
    void SetUp() override {
        TriggerUiTest::SetUp();
        band = kel_obj_sample::wrap(lv_obj_create(lv_scr_act()));
        band->set_size(800, 240);
        lv_obj_update_layout(band->obj);
    }
    void TearDown() override {
        band->close();
        TriggerUiTest::TearDown();
    }
    static bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }
    // A typed value as a field reports it once the keyboard closed.
    static void commit(kel_key_line_edit* edit, const char* text) {
        std::strcpy(edit->out_buf, text);
        lv_event_send(edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    }

    kel_obj* band = nullptr;
};

inline bool is_hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }

// Counts the update events of the cells it is bound to.
struct UpdateCounter : kel_obj {
    explicit UpdateCounter(kel_obj* parent) {
        obj = lv_obj_create(parent->obj);
        add_event(get_event_update(), this, &UpdateCounter::cb);
    }
    void cb(kas_event_t*) { updates++; }
    int updates = 0;
};

} // namespace osc::test
