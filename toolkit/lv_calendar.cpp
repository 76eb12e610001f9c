#include "toolkit/lv_calendar.h"

#include <cstdio>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_theme.h"

namespace {
lv_calendar_t* C(const lv_obj_t* o) {
    return (lv_calendar_t*)o;
}

const char* kDayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

bool is_leap(uint32_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

uint8_t month_len(int32_t year, int32_t month) {
    static const uint8_t d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (month <= 0) {
        month += 12;
        year--;
    }
    while (month > 12) {
        month -= 12;
        year++;
    }
    return (uint8_t)(month == 2 && is_leap((uint32_t)year) ? 29 : d[month - 1]);
}

// 0 = Sunday.
uint8_t day_of_week(uint32_t year, uint32_t month, uint32_t day) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year--;
    return (uint8_t)((year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7);
}

void refresh_marks(lv_obj_t* obj) {
    lv_calendar_t* c = C(obj);
    lv_btnmatrix_clear_btn_ctrl_all(obj, LV_BTNMATRIX_CTRL_CUSTOM_1 | LV_BTNMATRIX_CTRL_CUSTOM_2);
    uint8_t first = day_of_week(c->showed_date.year, (uint32_t)c->showed_date.month, 1);
    uint8_t len = month_len(c->showed_date.year, c->showed_date.month);
    // Today is marked only while its month is shown.
    if (c->today.year == c->showed_date.year && c->today.month == c->showed_date.month && c->today.day >= 1 &&
        c->today.day <= len)
        lv_btnmatrix_set_btn_ctrl(obj, (uint16_t)(7 + first + c->today.day - 1), LV_BTNMATRIX_CTRL_CUSTOM_1);
    for (uint16_t i = 0; c->highlighted_dates && i < c->highlighted_dates_num; i++) {
        const lv_calendar_date_t& d = c->highlighted_dates[i];
        if (d.year == c->showed_date.year && d.month == c->showed_date.month && d.day >= 1 && d.day <= len)
            lv_btnmatrix_set_btn_ctrl(obj, (uint16_t)(7 + first + d.day - 1), LV_BTNMATRIX_CTRL_CUSTOM_2);
    }
}

// The calendar's own look of its buttons; handlers of the caller run after this one.
void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_code(e) != LV_EVENT_DRAW_PART_BEGIN || lv_event_get_target(e) != obj)
        return;
    lv_obj_draw_part_dsc_t* d = lv_event_get_draw_part_dsc(e);
    if (!d || d->part != LV_PART_ITEMS || !d->rect_dsc || !d->label_dsc)
        return;
    if (d->id < 7) {
        d->rect_dsc->bg_opa = LV_OPA_TRANSP;
        d->rect_dsc->border_opa = LV_OPA_TRANSP;
        return;
    }
    uint16_t id = (uint16_t)d->id;
    if (lv_btnmatrix_has_btn_ctrl(obj, id, LV_BTNMATRIX_CTRL_DISABLED)) {
        d->rect_dsc->bg_opa = LV_OPA_TRANSP;
        d->label_dsc->opa = LV_OPA_40;
    }
    if (lv_btnmatrix_has_btn_ctrl(obj, id, LV_BTNMATRIX_CTRL_CUSTOM_2)) {
        d->rect_dsc->bg_color = lv_theme_get_color_primary(obj);
        d->rect_dsc->bg_opa = LV_OPA_40;
    }
    if (lv_btnmatrix_has_btn_ctrl(obj, id, LV_BTNMATRIX_CTRL_CUSTOM_1)) {
        d->rect_dsc->border_color = lv_theme_get_color_primary(obj);
        d->rect_dsc->border_width = (lv_coord_t)LV_MAX(d->rect_dsc->border_width, 2);
        d->rect_dsc->border_opa = LV_OPA_COVER;
        d->rect_dsc->border_side = LV_BORDER_SIDE_FULL;
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_calendar_t* c = C(obj);
    c->today = {2020, 1, 1};
    c->showed_date = {2020, 1, 1};
    c->highlighted_dates = nullptr;
    c->highlighted_dates_num = 0;
    uint32_t j = 0;
    for (uint32_t i = 0; i < 8 * 7; i++) {
        if (i != 0 && (i + 1) % 8 == 0) {
            c->map[i] = "\n";
        } else if (i < 7) {
            c->map[i] = kDayNames[i];
        } else {
            c->nums[j][0] = 'x';
            c->nums[j][1] = '\0';
            c->map[i] = c->nums[j];
            j++;
        }
    }
    c->map[8 * 7 - 1] = "";
    lv_btnmatrix_set_map(obj, c->map);
    lv_calendar_set_showed_date(obj, c->showed_date.year, (uint32_t)c->showed_date.month);
    lv_calendar_set_today_date(obj, c->today.year, (uint32_t)c->today.month, (uint32_t)c->today.day);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
}
} // namespace

const lv_obj_class_t lv_calendar_class = {&lv_btnmatrix_class,
                                          constructor,
                                          nullptr,
                                          nullptr,
                                          event_cb,
                                          (lv_coord_t)(LV_DPI_DEF * 3),
                                          (lv_coord_t)(LV_DPI_DEF * 3),
                                          LV_OBJ_CLASS_EDITABLE_INHERIT,
                                          LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                          sizeof(lv_calendar_t)};

lv_obj_t* lv_calendar_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_calendar_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_calendar_set_today_date(lv_obj_t* obj, uint32_t year, uint32_t month, uint32_t day) {
    lv_calendar_t* c = C(obj);
    c->today = {(uint16_t)year, (int8_t)month, (int8_t)day};
    refresh_marks(obj);
}

void lv_calendar_set_showed_date(lv_obj_t* obj, uint32_t year, uint32_t month) {
    lv_calendar_t* c = C(obj);
    if (month < 1 || month > 12)
        return;
    c->showed_date = {(uint16_t)year, (int8_t)month, 1};
    uint8_t first = day_of_week(year, month, 1);
    uint8_t len = month_len((int32_t)year, (int32_t)month);
    uint8_t prev_len = month_len((int32_t)year, (int32_t)month - 1);
    lv_btnmatrix_clear_btn_ctrl_all(obj, LV_BTNMATRIX_CTRL_DISABLED);
    for (uint16_t i = 0; i < 7; i++)
        lv_btnmatrix_set_btn_ctrl(obj, i, LV_BTNMATRIX_CTRL_DISABLED);
    for (uint32_t k = 0; k < 42; k++) {
        int32_t d = (int32_t)k - first + 1;
        uint16_t btn = (uint16_t)(7 + k);
        if (d < 1) {
            snprintf(c->nums[k], sizeof c->nums[k], "%d", prev_len + d);
            lv_btnmatrix_set_btn_ctrl(obj, btn, LV_BTNMATRIX_CTRL_DISABLED);
        } else if (d > len) {
            snprintf(c->nums[k], sizeof c->nums[k], "%d", d - len);
            lv_btnmatrix_set_btn_ctrl(obj, btn, LV_BTNMATRIX_CTRL_DISABLED);
        } else {
            snprintf(c->nums[k], sizeof c->nums[k], "%d", d);
        }
    }
    lv_btnmatrix_set_selected_btn(obj, LV_BTNMATRIX_BTN_NONE);
    refresh_marks(obj);
    lv_obj_invalidate(obj);
}

void lv_calendar_set_highlighted_dates(lv_obj_t* obj, lv_calendar_date_t highlighted[], uint16_t date_num) {
    C(obj)->highlighted_dates = highlighted;
    C(obj)->highlighted_dates_num = date_num;
    refresh_marks(obj);
}

void lv_calendar_set_day_names(lv_obj_t* obj, const char** day_names) {
    for (uint32_t i = 0; i < 7; i++)
        C(obj)->map[i] = day_names[i];
    lv_obj_invalidate(obj);
}

lv_obj_t* lv_calendar_get_btnmatrix(const lv_obj_t* obj) {
    return (lv_obj_t*)obj;
}
const lv_calendar_date_t* lv_calendar_get_today_date(const lv_obj_t* obj) {
    return &C(obj)->today;
}
const lv_calendar_date_t* lv_calendar_get_showed_date(const lv_obj_t* obj) {
    return &C(obj)->showed_date;
}
lv_calendar_date_t* lv_calendar_get_highlighted_dates(const lv_obj_t* obj) {
    return C(obj)->highlighted_dates;
}
uint16_t lv_calendar_get_highlighted_dates_num(const lv_obj_t* obj) {
    return C(obj)->highlighted_dates_num;
}

lv_res_t lv_calendar_get_pressed_date(const lv_obj_t* obj, lv_calendar_date_t* date) {
    const lv_calendar_t* c = C(obj);
    uint16_t id = lv_btnmatrix_get_selected_btn(obj);
    if (id == LV_BTNMATRIX_BTN_NONE || id < 7 ||
        lv_btnmatrix_has_btn_ctrl((lv_obj_t*)obj, id, LV_BTNMATRIX_CTRL_DISABLED)) {
        date->year = 0;
        date->month = 0;
        date->day = 0;
        return LV_RES_INV;
    }
    uint8_t first = day_of_week(c->showed_date.year, (uint32_t)c->showed_date.month, 1);
    date->year = c->showed_date.year;
    date->month = c->showed_date.month;
    date->day = (int8_t)(id - 7 - first + 1);
    return LV_RES_OK;
}
