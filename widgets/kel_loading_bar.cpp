#include "widgets/kel_loading_bar.h"

#include "runtime_utils/LoadingBar.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {
lv_style_t bg_style;
lv_style_t indicator_style;

void draw_part_end(lv_event_t*) {}

// The bar shows whole percents (truncated); a value above 100 shows as full.
int32_t shown(float percent) { return percent <= 0 ? 0 : (int32_t)(unsigned)percent; }
} // namespace

void kel_loading_bar::create() {
    gScreen();
    bar = lv_bar_create(lv_layer_top());
    lv_style_init(&bg_style);
    lv_style_set_border_color(&bg_style, lv_color_hex(0x2196F3));
    lv_style_set_border_width(&bg_style, 1);
    lv_style_set_bg_opa(&bg_style, LV_OPA_COVER);
    lv_style_set_bg_color(&bg_style, lv_color_black());
    lv_style_set_pad_all(&bg_style, 4);
    lv_style_set_radius(&bg_style, 2);
    lv_style_set_anim_time(&bg_style, 1000);
    lv_style_init(&indicator_style);
    lv_style_set_bg_opa(&indicator_style, LV_OPA_COVER);
    lv_style_set_bg_color(&indicator_style, lv_color_hex(0x4CAF50));
    lv_style_set_radius(&indicator_style, 3);
    lv_obj_remove_style_all(bar);
    lv_obj_add_style(bar, &bg_style, 0);
    lv_obj_add_style(bar, &indicator_style, LV_PART_INDICATOR);
    lv_obj_set_size(bar, 400, 25);
    lv_bar_set_mode(bar, LV_BAR_MODE_RANGE);
    lv_obj_align(bar, LV_ALIGN_CENTER, 0, 200);
    lv_bar_set_range(bar, 0, 100);
    lv_bar_set_value(bar, 0, LV_ANIM_ON);
    lv_obj_add_flag(bar, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(bar, draw_part_end, LV_EVENT_DRAW_PART_END, nullptr);
}

bool kel_loading_bar::refresh() {
    if (!bar)
        return false;
    auto& state = LoadingBar::instance();
    const int s = state.try_state();
    if (s < 0)
        return false;
    if (s == 0) {
        lv_bar_set_value(bar, 0, LV_ANIM_OFF);
        lv_obj_add_flag(bar, LV_OBJ_FLAG_HIDDEN);
        return true;
    }
    float percent = 0;
    if (!state.get_auto_advance()) {
        if (!state.try_get_percent(&percent))
            return false;
        lv_bar_set_value(bar, shown(percent), LV_ANIM_ON);
        lv_obj_clear_flag(bar, LV_OBJ_FLAG_HIDDEN);
        return true;
    }
    if (!state.try_get_percent(&percent))
        percent = 0;
    percent = (float)((double)percent + 0.1);
    // Past 100 the bar starts again from 0; this pass still shows the full bar.
    state.set_loading_percent(percent > 100 ? 0 : percent);
    lv_bar_set_value(bar, shown(percent), LV_ANIM_ON);
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_HIDDEN);
    return true;
}
