#include "ui/10_3_inch/cursor/kel_cursor_result_yt.h"

#include <cfloat>
#include <string>

#include "core/horizontal/XControl.h"
#include "ui/10_3_inch/cursor/cursor_value_text.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "toolkit/lvgl.h"

namespace {
// Captions of A, B, delta and 1/delta; time rows (unit 1) and amplitude rows.
const char* const kXCaptions[4] = {"XA：", "XB：", "ΔX：", "1/ΔX："};
const char* const kYCaptions[4] = {"YA：", "YB：", "ΔY：", "1/ΔY："};
constexpr int kTimeUnit = 1, kHzUnit = 2, kEmptyUnit = 23;
constexpr int16_t kCaptionX = 10, kValueX = 76, kLineStep = 20;

void fit_content(kel_obj* o) {
    if (o && o->obj)
        lv_obj_set_size(o->obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
}

kel_label* label_at(kel_obj* parent, const std::string& text, int16_t x, int16_t y) {
    auto* l = new kel_label(parent, 12, text.c_str());
    l->set_pos(x, y);
    return l;
}
} // namespace

kel_cursor_result_yt::kel_cursor_result_yt(kel_obj* parent) : kel_widget(parent) {
    fit_content(this);
    if (XControl* x = get_x_controller())
        for (int ch = 0; ch < 4; ++ch)
            x->bind_scale(ch, false, this);
    if (kel_cursor_model* m = kel_cursor_control::instance().model())
        m->current_result_change->bind(this);
    add_event(get_event_update(), this, &kel_cursor_result_yt::on_update);
    refresh();
}

void kel_cursor_result_yt::refresh() {
    kel_cursor_control& c = kel_cursor_control::instance();
    if (!c.get_cursor_on_off())
        return;
    c.update_yt_table();
    if (list)
        list->close();
    list = new kel_widget(this);
    fit_content(list);
    int16_t y = 10;
    for (const CursorYtRow& row : c.get_yt_rows()) {
        const char* const* captions = row.unit == kTimeUnit ? kXCaptions : kYCaptions;
        const uint32_t colour = 0xFF000000u | (row.colour & 0xFFFFFF);
        for (int j = 0; j < 3 && row.valid; ++j) {
            kel_label* cap = label_at(list, std::string(row.label) + captions[j], kCaptionX, y);
            kel_label* val = label_at(list, "--", kValueX, y);
            cap->set_text_color(colour);
            val->set_text_color(colour);
            if (row.values[j] != FLT_MAX) {
                std::string text = cursor_value_text(row.values[j], row.unit);
                if (row.unit == kEmptyUnit)
                    text += row.unit_text;
                val->set_text(text.c_str());
            }
            y = static_cast<int16_t>(y + kLineStep);
        }
        if (row.is_time && row.values[3] != FLT_MAX) {
            label_at(list, captions[3], kCaptionX, y);
            label_at(list, cursor_value_text(row.values[3], kHzUnit), kValueX, y);
            y = static_cast<int16_t>(y + kLineStep);
        }
        auto* sep = new kel_line(list);
        sep->set_points2(10, y, 140, y);
        y = static_cast<int16_t>(y + 10);
    }
    update_layout();
    // Keep the holder's scroll position inside the shorter list.
    kel_obj* holder = get_parent_obj();
    if (!holder || !holder->obj)
        return;
    const int s = lv_obj_get_scroll_y(holder->obj), g = holder->get_height(), h = get_height();
    if (s > 0 && h < s + g)
        lv_obj_scroll_to_y(holder->obj, h < g ? 0 : h - g, LV_ANIM_OFF);
}
