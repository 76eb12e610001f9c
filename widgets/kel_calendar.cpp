#include "widgets/kel_calendar.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_roller.h"
#include "core/utils/kel_status_bar_control.h"
#include "widgets/kel_switch.h"
#include "platform/local_time.h"
#include "toolkit/lvgl.h"
#include "platform/mono_clock.h"
#include "widgets/popup_registry.h"
#include "board/api/utility_network_control.h"
#include "usr_lib/window_services.h"

#include <cstdio>
#include <string>

namespace {
kel_calendar*& the_instance() {
    static kel_calendar* w = nullptr;
    return w;
}

constexpr const char* kCalendarFont =
    "/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf";

std::tm local_now() {
    std::tm t{};
    osc::local_time(osc::wall_time(), &t);
    return t;
}

// The wall-clock time the local broken-down time names; fields beyond their range carry over.
std::time_t from_local(std::tm t) {
    const long offset = t.tm_gmtoff; // timegm clears it
    return ::timegm(&t) - offset;
}

void write_hardware_clock() { run_time_command({"hwclock", "-w"}); }

kel_status_bar_control& bar() { return kel_status_bar_control::instance(); }
} // namespace

int days_in_month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::time_t with_year_month(const std::tm& local, int year, int month) {
    std::tm t = local;
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    // 31 January moved to February shows February, so it stays there at its last day.
    const int last = days_in_month(year, month);
    if (t.tm_mday > last)
        t.tm_mday = last;
    return from_local(t);
}

kel_calendar* kel_calendar::instance() { return the_instance(); }

kel_calendar* kel_calendar::new_del_instance(kel_obj* parent) {
    if (kel_calendar* w = the_instance()) {
        w->close();
        the_instance() = nullptr;
        return nullptr;
    }
    the_instance() = new kel_calendar(parent);
    return the_instance();
}

kel_calendar::kel_calendar(kel_obj* parent) : kel_window(parent, 36, "TIME", true, true, true) {
    set_size(360, 570);
    zone_limits = {7, row_text(1), 8, 12, -11};
    year_limits = {7, row_text(2), 2023, 2050, 2000};
    month_limits = {7, row_text(3), 1, 12, 1};

    time_btn = new kel_btn(background, widget_img_set("dropdown/dropdown_btn/off.png", "dropdown/dropdown_btn/off_hov.png",
                                                      "dropdown/dropdown_btn/off_hov.png"));
    time_btn->set_img_width(100);
    time_btn->set_pos(20, 20);
    time_arrow = new kel_img(time_btn, (std::string(kWidgetPictures) + "dropdown/dropdown_btn/dir_down.png").c_str());
    time_arrow->set_pos((int16_t)(100 - time_arrow->get_width()), 0);
    time_btn->add_event(LV_EVENT_CLICKED, this, &kel_calendar::cb_time_clicked);
    time_arrow->add_event(LV_EVENT_CLICKED, this, &kel_calendar::cb_time_clicked);

    ntp_switch = new kel_switch(background, row_text(0), 1);
    ntp_switch->set_pos(20, 80);
    bar().bind_auto_update_switch(ntp_switch);
    ntp_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_calendar::cb_ntp_changed);
    ntp_switch->add_event(get_event_update(), this, &kel_calendar::cb_ntp_update);

    zone_box = new kel_knob_box_num(background, row_text(1), &zone_limits, 1, true);
    zone_box->set_pos(190, 80);
    bar().bind_time_zone(zone_box);
    zone_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_calendar::cb_time_zone_changed);
    zone_box->add_event(get_event_update(), this, &kel_calendar::cb_zone_update);
    zone_box->add_event(get_event_keyboard(), this, &kel_calendar::cb_time_zone_changed);

    calendar = lv_calendar_create(background->obj);
    calendar_obj = new kel_obj_sample(calendar);
    lv_obj_add_flag(calendar, LV_OBJ_FLAG_CLICKABLE);
    calendar_obj->add_event(LV_EVENT_DRAW_PART_BEGIN, this, &kel_calendar::cb_draw_part_begin);
    calendar_obj->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_calendar::cb_set_date);
    lv_obj_set_pos(calendar, 5, 230);
    lv_obj_set_size(calendar, 350, 300);
    const lv_font_t* font = kasv_font_manager::instance().get_font(kCalendarFont, 14, 0);
    lv_obj_set_style_bg_color(calendar, lv_color_hex(0x222341), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(calendar, 0, LV_PART_MAIN);
    lv_obj_set_style_border_color(calendar, lv_color_hex(0x222341), LV_PART_MAIN);
    lv_obj_set_style_border_width(calendar, 0, LV_PART_MAIN);
    lv_obj_set_style_border_opa(calendar, 0, LV_PART_MAIN);
    lv_obj_set_style_radius(calendar, 0, LV_PART_MAIN);
    lv_obj_set_style_opa(calendar, 255, LV_PART_MAIN);
    lv_obj_set_style_text_color(calendar, lv_color_hex(0xFFFFFF), LV_PART_MAIN);
    lv_obj_set_style_text_opa(calendar, 255, LV_PART_MAIN);
    lv_obj_set_style_bg_color(calendar, lv_color_hex(0x222341), LV_PART_ITEMS);
    lv_obj_set_style_border_width(calendar, 1, LV_PART_ITEMS);
    lv_obj_set_style_border_opa(calendar, 255, LV_PART_ITEMS);
    if (font) {
        lv_obj_set_style_text_font(calendar, font, LV_PART_MAIN);
        lv_obj_set_style_text_font(calendar, font, LV_PART_ITEMS);
    }

    year_box = new kel_knob_box_num(background, row_text(2), &year_limits, 1, true);
    year_box->set_pos(20, (int16_t)(ntp_switch->get_y() + ntp_switch->get_height() + 20));
    month_box = new kel_knob_box_num(background, row_text(3), &month_limits, 1, true);
    month_box->set_pos(190, year_box->get_y());
    for (kel_knob_box_num* b : {year_box, month_box}) {
        b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_calendar::cb_date_changed);
        b->add_event(get_event_keyboard(), this, &kel_calendar::cb_date_changed);
    }
    bar().bind_clock_tick(this);
    add_event(get_event_update(), this, &kel_calendar::cb_window_update);
    add_event(LV_EVENT_DELETE, this, &kel_calendar::cb_deleted);

    refresh_time();
    refresh_date();
    refresh_zone();
    ntp_switch->set_checked(bar().get_auto_update_switch() != 0);
    set_outside_close(true);
    set_exclude(5, false);
    enable_title_drag();
    sync_network_time();
}

void kel_calendar::cb_deleted(kas_event_t*) {
    if (the_instance() == this)
        the_instance() = nullptr;
    if (registered_roller)
        registered_roller->close();
}

kel_calendar::~kel_calendar() {
    // The roller's delete handler names this window: it runs now, not after the window is gone.
    if (registered_roller)
        registered_roller->close();
    if (the_instance() == this)
        the_instance() = nullptr;
}

void kel_calendar::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("TIMESET");
}

bool kel_calendar::ntp_on() const { return ntp_switch && ntp_switch->is_checked(); }

void kel_calendar::refresh_time() {
    const std::tm t = local_now();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", t.tm_hour, t.tm_min);
    if (time_btn)
        time_btn->set_text(buf);
    if (time_roller) {
        time_roller->set_minute((uint16_t)t.tm_min);
        time_roller->set_hour((uint16_t)t.tm_hour);
    }
}

void kel_calendar::refresh_date() {
    const std::tm t = local_now();
    year_box->set_value(t.tm_year + 1900);
    month_box->set_value(t.tm_mon + 1);
    lv_calendar_set_showed_date(calendar, t.tm_year + 1900, t.tm_mon + 1);
    lv_calendar_set_today_date(calendar, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

void kel_calendar::refresh_zone() {
    zone_box->set_value(bar().get_time_zone());
    bar().apply_time_zone();
    refresh_time();
    const std::tm t = local_now();
    lv_calendar_set_today_date(calendar, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

void kel_calendar::sync_network_time() {
    if (bar().get_auto_update_switch() && utility_network_control::instance().get_network_status() != 0)
        bar().start_network_time_sync();
}

void kel_calendar::cb_ntp_changed(kas_event_t*) {
    bar().set_auto_update_switch(ntp_switch->is_checked() ? 1 : 0, true);
    sync_network_time();
}

void kel_calendar::cb_ntp_update(kas_event_t*) { ntp_switch->set_checked(bar().get_auto_update_switch() != 0); }

void kel_calendar::cb_time_zone_changed(kas_event_t*) {
    DEBUG_PRINT("time_zone:%d\r\n", zone_box->get_value());
    bar().set_time_zone((std::int16_t)zone_box->get_value(), true);
}

void kel_calendar::cb_zone_update(kas_event_t*) { refresh_zone(); }

void kel_calendar::cb_window_update(kas_event_t*) {
    refresh_date();
    refresh_time();
}

void kel_calendar::close_roller() {
    kel_time_roller* r = time_roller;
    time_roller = nullptr;
    if (r)
        r->close(); // its delete event writes the hardware clock
}

void kel_calendar::cb_time_clicked(kas_event_t*) {
    if (ntp_on())
        return; // the network sets the time
    if (time_roller) {
        close_roller();
        return;
    }
    bar().set_clock_hold(1, false);
    time_roller = new kel_time_roller(gScreen());
    const std::tm t = local_now();
    time_roller->set_minute((uint16_t)t.tm_min);
    time_roller->set_hour((uint16_t)t.tm_hour);
    register_popup(time_roller, time_btn);
    registered_roller = time_roller;
    roller_obj = time_roller->obj;
    lv_obj_align_to(time_roller->obj, time_btn->obj, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
    time_roller->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_calendar::cb_time_changed);
    time_roller->add_event(LV_EVENT_DELETE, this, &kel_calendar::cb_time_roller_deleted);
}

void kel_calendar::cb_time_changed(kas_event_t*) {
    if (!time_roller)
        return;
    char hour[20] = {}, minute[20] = {};
    time_roller->get_hour_text(hour, sizeof hour);
    time_roller->get_minute_text(minute, sizeof minute);
    std::tm t = local_now();
    t.tm_min = time_roller->get_minute();
    t.tm_hour = time_roller->get_hour();
    osc::set_wall_time(from_local(t));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s:%s", hour, minute);
    time_btn->set_text(buf);
}

void kel_calendar::cb_time_roller_deleted(kas_event_t* e) {
    write_hardware_clock();
    bar().set_clock_hold(0, false);
    if (registered_roller && roller_obj == kas_event_get_target(e)) {
        unregister_popup(registered_roller);
        if (time_roller == registered_roller)
            time_roller = nullptr;
        registered_roller = nullptr;
        roller_obj = nullptr;
    }
}

void kel_calendar::cb_set_date(kas_event_t*) {
    bar().set_clock_hold(1, false);
    lv_calendar_date_t d;
    if (!ntp_on() && lv_calendar_get_pressed_date(calendar, &d) == LV_RES_OK) {
        std::tm t = local_now();
        t.tm_year = d.year - 1900;
        t.tm_mon = d.month - 1;
        t.tm_mday = d.day;
        osc::set_wall_time(from_local(t));
        write_hardware_clock();
        lv_calendar_set_showed_date(calendar, d.year, d.month);
        lv_calendar_set_today_date(calendar, d.year, d.month, d.day);
    }
    bar().set_clock_hold(0, false);
}

void kel_calendar::cb_date_changed(kas_event_t*) {
    const int year = year_box->get_value();
    const int month = month_box->get_value();
    if (ntp_on()) {
        lv_calendar_set_showed_date(calendar, year, month); // pages only; the network owns the clock
        return;
    }
    bar().set_clock_hold(1, false);
    osc::set_wall_time(with_year_month(local_now(), year, month));
    write_hardware_clock();
    const std::tm t = local_now();
    lv_calendar_set_showed_date(calendar, year, month);
    lv_calendar_set_today_date(calendar, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    bar().set_clock_hold(0, false);
}

void kel_calendar::cb_draw_part_begin(kas_event_t* e) {
    lv_obj_draw_part_dsc_t* dsc = lv_event_get_draw_part_dsc(e);
    if (!dsc || dsc->part != LV_PART_ITEMS)
        return;
    lv_obj_t* m = calendar;
    if (dsc->id < 7) {
        dsc->rect_dsc->bg_opa = 0;
        dsc->rect_dsc->border_opa = 0;
        return;
    }
    if (lv_btnmatrix_has_btn_ctrl(m, dsc->id, LV_BTNMATRIX_CTRL_DISABLED)) {
        dsc->rect_dsc->bg_opa = 0;
        dsc->label_dsc->color = lv_color_hex(0x4D4D4D);
    }
    if (lv_btnmatrix_has_btn_ctrl(m, dsc->id, LV_BTNMATRIX_CTRL_CUSTOM_2)) {
        dsc->rect_dsc->bg_color = lv_color_hex(0x3A9AFC);
        dsc->rect_dsc->bg_opa = lv_btnmatrix_get_selected_btn(m) == dsc->id ? 178 : 102;
    }
    if (lv_btnmatrix_has_btn_ctrl(m, dsc->id, LV_BTNMATRIX_CTRL_CUSTOM_1)) {
        dsc->rect_dsc->border_color = lv_color_hex(0x3A9AFC);
        dsc->rect_dsc->border_width += 1;
        dsc->rect_dsc->border_opa = 255;
    }
}
