#include "toolkit/lv_theme_default.h"

#include "toolkit/lv_disp.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_button.h"
#include "toolkit/lv_tileview.h"
#include "toolkit/lv_widgets.h"

namespace {
struct Styles {
    lv_style_t scr, scrollbar, scrollbar_scrolled, card, outline_primary, pad_small, pad_zero, pad_normal;
    lv_style_t bg_color_primary, bg_color_grey, circle, arc_indic, arc_indic_primary, knob, anim,
        line_space_large;
    lv_style_t table_cell, ta_cursor, list_sel, calendar_day, btnm_item, white_text, colorwheel_main, pressed,
        disabled, btn;
};

Styles g_styles;
lv_theme_t g_theme;
bool g_inited = false;

lv_color_t color_scr() {
    return lv_palette_lighten(LV_PALETTE_GREY, 4);
}
lv_color_t color_text() {
    return lv_palette_darken(LV_PALETTE_GREY, 4);
}
lv_color_t color_grey() {
    return lv_palette_lighten(LV_PALETTE_GREY, 2);
}

void style_init(lv_theme_t* th) {
    Styles& s = g_styles;
    lv_coord_t pad_def = LV_DPX(24), pad_small = LV_DPX(14), radius = LV_DPX(12);
    lv_style_t* all[] = {&s.scr,
                         &s.scrollbar,
                         &s.scrollbar_scrolled,
                         &s.card,
                         &s.outline_primary,
                         &s.pad_small,
                         &s.pad_zero,
                         &s.pad_normal,
                         &s.bg_color_primary,
                         &s.bg_color_grey,
                         &s.circle,
                         &s.arc_indic,
                         &s.arc_indic_primary,
                         &s.knob,
                         &s.anim,
                         &s.line_space_large,
                         &s.table_cell,
                         &s.ta_cursor,
                         &s.list_sel,
                         &s.calendar_day,
                         &s.btnm_item,
                         &s.white_text,
                         &s.colorwheel_main,
                         &s.btn};
    for (lv_style_t* st : all) {
        lv_style_reset(st);
        lv_style_init(st);
    }
    lv_style_set_bg_opa(&s.scr, LV_OPA_COVER);
    lv_style_set_bg_color(&s.scr, color_scr());
    lv_style_set_text_color(&s.scr, color_text());
    lv_style_set_pad_row(&s.scr, pad_small);
    lv_style_set_pad_column(&s.scr, pad_small);

    lv_style_set_bg_color(&s.scrollbar, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_radius(&s.scrollbar, LV_RADIUS_CIRCLE);
    lv_style_set_pad_right(&s.scrollbar, LV_DPX(7));
    lv_style_set_pad_top(&s.scrollbar, LV_DPX(7));
    lv_style_set_size(&s.scrollbar, LV_DPX(5));
    lv_style_set_bg_opa(&s.scrollbar, LV_OPA_40);
    lv_style_set_bg_opa(&s.scrollbar_scrolled, LV_OPA_COVER);

    lv_style_set_radius(&s.card, radius);
    lv_style_set_bg_opa(&s.card, LV_OPA_COVER);
    lv_style_set_bg_color(&s.card, lv_color_white());
    lv_style_set_border_color(&s.card, color_grey());
    lv_style_set_border_width(&s.card, 2);
    lv_style_set_border_post(&s.card, true);
    lv_style_set_text_color(&s.card, color_text());
    lv_style_set_pad_all(&s.card, pad_def);
    lv_style_set_pad_row(&s.card, pad_small);
    lv_style_set_pad_column(&s.card, pad_small);
    lv_style_set_line_color(&s.card, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_line_width(&s.card, LV_DPX(1));

    lv_style_set_outline_color(&s.outline_primary, th->color_primary);
    lv_style_set_outline_width(&s.outline_primary, LV_DPX(3));
    lv_style_set_outline_pad(&s.outline_primary, LV_DPX(3));
    lv_style_set_outline_opa(&s.outline_primary, LV_OPA_50);

    lv_style_set_pad_all(&s.pad_small, pad_small);
    lv_style_set_pad_gap(&s.pad_small, pad_small);
    lv_style_set_pad_all(&s.pad_zero, 0);
    lv_style_set_pad_gap(&s.pad_zero, 0);
    lv_style_set_pad_all(&s.pad_normal, pad_def);
    lv_style_set_pad_gap(&s.pad_normal, pad_def);

    lv_style_set_bg_color(&s.bg_color_primary, th->color_primary);
    lv_style_set_text_color(&s.bg_color_primary, lv_color_white());
    lv_style_set_bg_opa(&s.bg_color_primary, LV_OPA_COVER);
    lv_style_set_bg_color(&s.bg_color_grey, color_grey());
    lv_style_set_bg_opa(&s.bg_color_grey, LV_OPA_COVER);
    lv_style_set_text_color(&s.bg_color_grey, color_text());
    lv_style_set_radius(&s.circle, LV_RADIUS_CIRCLE);

    lv_style_set_arc_color(&s.arc_indic, color_grey());
    lv_style_set_arc_width(&s.arc_indic, LV_DPX(15));
    lv_style_set_arc_rounded(&s.arc_indic, true);
    lv_style_set_arc_color(&s.arc_indic_primary, th->color_primary);

    lv_style_set_bg_color(&s.knob, th->color_primary);
    lv_style_set_bg_opa(&s.knob, LV_OPA_COVER);
    lv_style_set_pad_all(&s.knob, LV_DPX(6));
    lv_style_set_radius(&s.knob, LV_RADIUS_CIRCLE);

    lv_style_set_anim_time(&s.anim, 200);
    lv_style_set_text_line_space(&s.line_space_large, LV_DPX(20));

    lv_style_set_border_width(&s.table_cell, 1);
    lv_style_set_border_color(&s.table_cell, color_grey());
    lv_style_set_border_side(&s.table_cell, LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM);
    lv_style_set_pad_all(&s.table_cell, LV_DPX(12));

    lv_style_set_border_color(&s.ta_cursor, color_text());
    lv_style_set_border_width(&s.ta_cursor, LV_DPX(2));
    lv_style_set_pad_left(&s.ta_cursor, (lv_coord_t)-LV_DPX(1));
    lv_style_set_border_side(&s.ta_cursor, LV_BORDER_SIDE_LEFT);
    lv_style_set_anim_time(&s.ta_cursor, 400);

    lv_style_set_bg_color(&s.list_sel, th->color_primary);
    lv_style_set_bg_opa(&s.list_sel, LV_OPA_COVER);
    lv_style_set_text_color(&s.list_sel, lv_color_white());

    lv_style_set_bg_opa(&s.calendar_day, LV_OPA_20);
    lv_style_set_bg_color(&s.calendar_day, color_grey());
    lv_style_set_radius(&s.calendar_day, 0);
    lv_style_set_border_width(&s.calendar_day, 1);
    lv_style_set_border_color(&s.calendar_day, color_grey());

    lv_style_set_bg_opa(&s.btnm_item, LV_OPA_COVER);
    lv_style_set_bg_color(&s.btnm_item, color_grey());
    lv_style_set_radius(&s.btnm_item, LV_DPX(8));
    lv_style_set_text_color(&s.btnm_item, color_text());
    lv_style_set_text_color(&s.white_text, lv_color_white());
    lv_style_set_arc_width(&s.colorwheel_main, LV_DPX(10));
    lv_style_set_bg_color(&s.pressed, lv_palette_main(LV_PALETTE_GREY));
    lv_style_set_text_opa(&s.disabled, LV_OPA_50);
    lv_style_set_bg_opa(&s.disabled, LV_OPA_50);
    lv_style_set_radius(&s.btn, LV_DPX(8));
    lv_style_set_pad_hor(&s.btn, LV_DPX(16));
    lv_style_set_pad_ver(&s.btn, LV_DPX(8));
}

void apply(lv_theme_t*, lv_obj_t* obj) {
    Styles& s = g_styles;
    lv_obj_t* parent = lv_obj_get_parent(obj);
    if (parent == nullptr) {
        lv_obj_add_style(obj, &s.scr, 0);
        lv_obj_add_style(obj, &s.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &s.scrollbar_scrolled, LV_PART_SCROLLBAR | LV_STATE_SCROLLED);
        return;
    }
    if (lv_obj_check_type(obj, &lv_button_class)) {
        lv_obj_add_style(obj, &s.btn, 0);
        lv_obj_add_style(obj, &s.bg_color_primary, 0);
        lv_obj_add_style(obj, &s.pressed, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &s.disabled, LV_STATE_DISABLED);
    } else if (lv_obj_check_type(obj, &lv_tileview_class)) {
        lv_obj_add_style(obj, &s.scr, 0);
    } else if (lv_obj_check_type(obj, &lv_obj_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &s.scrollbar_scrolled, LV_PART_SCROLLBAR | LV_STATE_SCROLLED);
    } else if (lv_obj_check_type(obj, &lv_arc_class)) {
        lv_obj_add_style(obj, &s.arc_indic, 0);
        lv_obj_add_style(obj, &s.arc_indic, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &s.arc_indic_primary, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &s.knob, LV_PART_KNOB);
    } else if (lv_obj_check_type(obj, &lv_bar_class)) {
        lv_obj_add_style(obj, &s.bg_color_grey, 0);
        lv_obj_add_style(obj, &s.circle, 0);
        lv_obj_add_style(obj, &s.bg_color_primary, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &s.circle, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &s.anim, 0);
    } else if (lv_obj_check_type(obj, &lv_roller_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.anim, 0);
        lv_obj_add_style(obj, &s.line_space_large, 0);
        lv_obj_add_style(obj, &s.list_sel, LV_PART_SELECTED);
    } else if (lv_obj_check_type(obj, &lv_dropdown_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.pad_small, 0);
    } else if (lv_obj_check_type(obj, &lv_dropdownlist_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.pad_small, 0);
        lv_obj_add_style(obj, &s.list_sel, LV_PART_SELECTED);
        lv_obj_add_style(obj, &s.scrollbar, LV_PART_SCROLLBAR);
    } else if (lv_obj_check_type(obj, &lv_table_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.pad_zero, 0);
        lv_obj_add_style(obj, &s.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &s.table_cell, LV_PART_ITEMS);
    } else if (lv_obj_check_type(obj, &lv_calendar_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.pad_small, 0);
        lv_obj_add_style(obj, &s.calendar_day, LV_PART_ITEMS);
        lv_obj_add_style(obj, &s.bg_color_primary, LV_PART_ITEMS | LV_STATE_PRESSED);
    } else if (lv_obj_check_type(obj, &lv_btnmatrix_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.pad_small, 0);
        lv_obj_add_style(obj, &s.btnm_item, LV_PART_ITEMS);
        lv_obj_add_style(obj, &s.pressed, LV_PART_ITEMS | LV_STATE_PRESSED);
        lv_obj_add_style(obj, &s.bg_color_primary, LV_PART_ITEMS | LV_STATE_CHECKED);
        lv_obj_add_style(obj, &s.disabled, LV_PART_ITEMS | LV_STATE_DISABLED);
    } else if (lv_obj_check_type(obj, &lv_textarea_class)) {
        lv_obj_add_style(obj, &s.card, 0);
        lv_obj_add_style(obj, &s.pad_small, 0);
        lv_obj_add_style(obj, &s.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &s.ta_cursor, LV_PART_CURSOR);
    } else if (lv_obj_check_type(obj, &lv_colorwheel_class)) {
        lv_obj_add_style(obj, &s.colorwheel_main, 0);
        lv_obj_add_style(obj, &s.pad_small, 0);
        lv_obj_add_style(obj, &s.bg_color_grey, LV_PART_KNOB);
        lv_obj_add_style(obj, &s.circle, LV_PART_KNOB);
    }
    lv_obj_add_style(obj, &s.outline_primary, LV_STATE_FOCUS_KEY);
}
} // namespace

lv_theme_t* lv_theme_default_init(lv_disp_t* disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t* font) {
    (void)dark;
    memset(&g_theme, 0, sizeof g_theme);
    g_theme.disp = disp;
    g_theme.color_primary = color_primary;
    g_theme.color_secondary = color_secondary;
    g_theme.font_small = font;
    g_theme.font_normal = font;
    g_theme.font_large = font;
    g_theme.apply_cb = apply;
    style_init(&g_theme);
    g_inited = true;
    return &g_theme;
}

lv_theme_t* lv_theme_default_get(void) {
    return g_inited ? &g_theme : nullptr;
}
bool lv_theme_default_is_inited(void) {
    return g_inited;
}

void _lv_theme_default_deinit(void) {
    g_inited = false;
}
