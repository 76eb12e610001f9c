#include "ui/10_3_inch/cursor/kel_cursor_result_xy.h"

#include "core/horizontal/XControl.h"
#include "ui/10_3_inch/cursor/cursor_value_text.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_table.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kXyBg = "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/cursor_res_xy_bg.png";
constexpr const char* kIcons[4] = {
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/T_/ch1.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/T_/ch2.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/T_/ch3.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/T_/ch4.png",
};
constexpr uint16_t kWidths[4] = {36, 68, 68, 68};
} // namespace

const char* xy_source_icon(int ch) { return kIcons[ch >= 0 && ch < 4 ? ch : 0]; }

kel_cursor_result_xy::kel_cursor_result_xy(kel_obj* parent) : kel_widget(parent) {
    set_pos(10, 10);
    if (obj)
        lv_obj_set_size(obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    bg = new kel_img(this, kXyBg);
    x_icon = new kel_img(bg, kIcons[0]);
    x_icon->set_pos(6, 12);
    y_icon = new kel_img(bg, kIcons[1]);
    y_icon->set_pos(6, 38);
    XControl* x = get_x_controller();
    if (x) {
        x->bind_xy_source_x(x_icon);
        x->bind_xy_source_y(y_icon);
    }
    x_icon->add_event(get_event_update(), this, &kel_cursor_result_xy::on_x_source);
    y_icon->add_event(get_event_update(), this, &kel_cursor_result_xy::on_y_source);
    if (kel_cursor_model* m = kel_cursor_control::instance().model())
        m->current_result_change->bind(this);
    table = new kel_table(bg, kWidths, 4, kel_cursor_control::kXyRows, 34);
    table->set_pos(51, 34);
    table->set_font_size(11);
    refresh();
    add_event(get_event_update(), this, &kel_cursor_result_xy::on_update);
    on_x_source(nullptr);
    on_y_source(nullptr);
}

void kel_cursor_result_xy::on_update(kas_event_t*) { pending.request(); }

void kel_cursor_result_xy::on_x_source(kas_event_t*) {
    if (XControl* x = get_x_controller())
        x_icon->set_src(xy_source_icon(x->get_xy_source_x()));
}

void kel_cursor_result_xy::on_y_source(kas_event_t*) {
    if (XControl* x = get_x_controller())
        y_icon->set_src(xy_source_icon(x->get_xy_source_y()));
}

void kel_cursor_result_xy::refresh() {
    kel_cursor_control& c = kel_cursor_control::instance();
    c.update_xy_table();
    const auto rows = c.get_xy_rows();
    for (int i = 0; i < kel_cursor_control::kXyRows; ++i) {
        const CursorXyRow& r = rows[i];
        table->set_cell_text((uint16_t)i, 0, r.short_label ? r.short_label : "");
        for (int j = 0; j < 3; ++j)
            table->set_cell_text((uint16_t)i, (uint16_t)(j + 1),
                                 r.valid ? cursor_value_text(r.values[j], r.unit).c_str() : "--");
    }
}
