// The date-and-time window on the simulated board: the time it shows, the clock it sets (the
// instrument's wall clock only, with the hardware clock written through the stand-in), the
// zone it links, its box limits, and a month change that keeps the day inside the month.
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_calendar.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_roller.h"
#include "core/utils/kel_status_bar_control.h"
#include "widgets/kel_switch.h"
#include "platform/local_time.h"
#include "platform/mono_clock.h"
#include "widgets/popup_registry.h"
#include "tests/support/stand_ins.h"
#include "board/api/utility_network_control.h"
#include "tests/widgets/window_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

class Calendar : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        static const bool once = [] {
            utility_network_control::instance().init();
            kel_status_bar_control::instance().init();
            return true;
        }();
        (void)once;
        bar().set_auto_update_switch(0, false);
        bar().set_time_zone(8, false);
        bar().apply_time_zone();
        std::filesystem::remove(root.host("/sim-state/hwclock.log"));
    }
    void TearDown() override {
        if (kel_calendar::instance())
            kel_calendar::new_del_instance(gScreen());
        settle();
        osc::set_wall_time(std::time(nullptr));
        WindowTest::TearDown();
    }
    static kel_status_bar_control& bar() { return kel_status_bar_control::instance(); }
    static void settle() {
        lv_timer_handler();
        obj_destroy_release();
    }
    // Sets the instrument's clock to the given local time of the linked zone.
    static void set_local(int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        std::tm probe{};
        osc::local_time(std::time(nullptr), &probe);
        osc::set_wall_time(::timegm(&t) - probe.tm_gmtoff);
    }
    static std::tm local() {
        std::tm t{};
        osc::local_time(osc::wall_time(), &t);
        return t;
    }
    static std::string btn_text(kel_calendar* w) { return lv_label_get_text(w->time_btn->label->obj); }
    // A value typed on the box's keyboard.
    static void change(kel_knob_box_num* b, int v) {
        std::snprintf(b->result_buf, sizeof b->result_buf, "%d", v);
        lv_event_send(b->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    }
};

TEST_F(Calendar, OpensShowingTheClockAndToggleClosesIt) {
    set_local(2024, 3, 14, 9, 5);
    kel_calendar* w = kel_calendar::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(btn_text(w), "9:05");
    EXPECT_EQ(w->year_box->get_value(), 2024);
    EXPECT_EQ(w->month_box->get_value(), 3);
    EXPECT_EQ(w->zone_box->get_value(), 8);
    const lv_calendar_date_t* today = lv_calendar_get_today_date(w->calendar);
    EXPECT_EQ(today->day, 14);
    lv_event_send(w->time_btn->obj, LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(w->time_roller, nullptr);
    EXPECT_EQ(kel_calendar::new_del_instance(gScreen()), nullptr);
    EXPECT_EQ(kel_calendar::instance(), nullptr);
    EXPECT_TRUE(popup_list().empty()) << "the open rollers close with the window";
    EXPECT_EQ(root.read("/sim-state/hwclock.log"), "-w\n");
    EXPECT_NE(kel_calendar::new_del_instance(gScreen()), nullptr) << "a toggle right after opens a new one";
}

TEST_F(Calendar, MinuteRollerSetsTheInstrumentClockAndClosingWritesTheHardwareClock) {
    set_local(2024, 3, 14, 9, 5);
    kel_calendar* w = kel_calendar::new_del_instance(gScreen());
    const std::time_t host_before = std::time(nullptr);
    lv_event_send(w->time_btn->obj, LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(w->time_roller, nullptr);
    EXPECT_EQ(bar().get_clock_hold(), 1);
    w->time_roller->set_minute(30);
    lv_event_send(w->time_roller->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(local().tm_min, 30);
    EXPECT_EQ(local().tm_hour, 9);
    EXPECT_EQ(btn_text(w), "9:30");
    EXPECT_LT(std::llabs((long long)(std::time(nullptr) - host_before)), 5) << "host clock untouched";
    EXPECT_EQ(root.read("/sim-state/hwclock.log"), "");

    lv_event_send(w->time_btn->obj, LV_EVENT_CLICKED, nullptr);
    settle();
    EXPECT_EQ(w->time_roller, nullptr);
    EXPECT_EQ(root.read("/sim-state/hwclock.log"), "-w\n");
    EXPECT_EQ(bar().get_clock_hold(), 0);
}

TEST_F(Calendar, MonthChangeClampsTheDayToTheMonthsEnd) {
    struct Case {
        int year, new_month, want_day;
    };
    for (const Case& c : {Case{2024, 2, 29}, Case{2023, 2, 28}, Case{2024, 4, 30}, Case{2024, 3, 31}}) {
        set_local(c.year, 1, 31, 10, 0);
        kel_calendar* w = kel_calendar::new_del_instance(gScreen());
        change(w->month_box, c.new_month);
        const std::tm t = local();
        EXPECT_EQ(t.tm_year + 1900, c.year);
        EXPECT_EQ(t.tm_mon + 1, c.new_month);
        EXPECT_EQ(t.tm_mday, c.want_day) << c.year << "-" << c.new_month;
        EXPECT_EQ(t.tm_hour, 10);
        EXPECT_EQ(lv_calendar_get_showed_date(w->calendar)->month, c.new_month);
        EXPECT_EQ(lv_calendar_get_today_date(w->calendar)->day, c.want_day);
        kel_calendar::new_del_instance(gScreen());
        settle();
    }
}

TEST_F(Calendar, NetworkTimeOnOnlyPagesAndIgnoresTheTimeButton) {
    set_local(2024, 1, 15, 8, 0);
    bar().set_auto_update_switch(1, false);
    kel_calendar* w = kel_calendar::new_del_instance(gScreen());
    ASSERT_TRUE(w->ntp_switch->is_checked());
    change(w->month_box, 6);
    EXPECT_EQ(local().tm_mon + 1, 1) << "the clock stays";
    EXPECT_EQ(lv_calendar_get_showed_date(w->calendar)->month, 6);
    lv_event_send(w->time_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(w->time_roller, nullptr);
}

TEST_F(Calendar, ZoneBoxLinksTheZoneAndBoxesKeepTheirLimits) {
    kel_calendar* w = kel_calendar::new_del_instance(gScreen());
    change(w->zone_box, 9);
    EXPECT_EQ(bar().get_time_zone(), 9);
    kel_obj::exeListUpdate(); // the setting's update event reaches the bound box
    EXPECT_EQ(osc::linked_zone(), osc::zone_file_for_hours(9));
    EXPECT_NE(osc::linked_zone().find("Etc/GMT-9"), std::string::npos);
    EXPECT_EQ(w->zone_box->get_value(), 9);
    for (int v : {1999, 2051}) {
        w->year_box->set_value(v);
        EXPECT_EQ(w->year_box->get_value(), v < 2000 ? 2000 : 2050);
    }
    w->zone_box->set_value(13);
    EXPECT_EQ(w->zone_box->get_value(), 12);
    w->zone_box->set_value(-12);
    EXPECT_EQ(w->zone_box->get_value(), -11);
}

} // namespace
