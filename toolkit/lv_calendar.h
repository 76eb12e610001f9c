#pragma once
// Calendars: a button matrix of 7 weekday names and 42 days (6 weeks from Sunday).
#include "toolkit/lv_btnmatrix.h"

typedef struct {
    uint16_t year;
    int8_t month; // 1..12
    int8_t day;   // 1..31
} lv_calendar_date_t;

typedef struct {
    lv_btnmatrix_t btnm;
    lv_calendar_date_t today;
    lv_calendar_date_t showed_date;
    lv_calendar_date_t* highlighted_dates;
    uint16_t highlighted_dates_num;
    const char* map[8 * 7];
    char nums[7 * 6][4];
} lv_calendar_t;

extern const lv_obj_class_t lv_calendar_class;

lv_obj_t* lv_calendar_create(lv_obj_t* parent);
void lv_calendar_set_today_date(lv_obj_t* obj, uint32_t year, uint32_t month, uint32_t day);
void lv_calendar_set_showed_date(lv_obj_t* obj, uint32_t year, uint32_t month);
// The dates are kept (not copied).
void lv_calendar_set_highlighted_dates(lv_obj_t* obj, lv_calendar_date_t highlighted[], uint16_t date_num);
void lv_calendar_set_day_names(lv_obj_t* obj, const char** day_names);
lv_obj_t* lv_calendar_get_btnmatrix(const lv_obj_t* obj);
const lv_calendar_date_t* lv_calendar_get_today_date(const lv_obj_t* calendar);
const lv_calendar_date_t* lv_calendar_get_showed_date(const lv_obj_t* calendar);
lv_calendar_date_t* lv_calendar_get_highlighted_dates(const lv_obj_t* calendar);
uint16_t lv_calendar_get_highlighted_dates_num(const lv_obj_t* calendar);
// LV_RES_OK with the date of the selected day; LV_RES_INV when no day is selected.
lv_res_t lv_calendar_get_pressed_date(const lv_obj_t* calendar, lv_calendar_date_t* date);
