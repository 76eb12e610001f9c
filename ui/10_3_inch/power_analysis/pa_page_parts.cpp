#include "ui/10_3_inch/power_analysis/pa_page_parts.h"

#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_page.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"

namespace {
constexpr int kPeriodsKeyboard = 7;
constexpr int16_t kButtonWidth = 120, kEditWidth = 140;
constexpr const char* kLinePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/decorate_line.png";
} // namespace

kel_btn* pa_text_button(kel_obj* parent, const char* text, int16_t min_width) {
    const std::string keys = kKeyPictureDir;
    auto* b = new kel_btn(parent, kel_img_set{keys + "btn_off.png", keys + "btn_hold.png", keys + "btn_hov.png"});
    b->set_text(text);
    const int16_t w = b->get_text_width();
    b->set_img_width(w > min_width ? w : min_width);
    return b;
}

kel_drop_btn_title* pa_drop_button(kel_page* page, int row, uint16_t width) {
    std::vector<const char*> items = page_row_options(page, row);
    return new kel_drop_btn_title(page, page_row_caption(page, row), static_cast<int>(items.size()), items.data(), 0,
                                  width, 0);
}

pa_periods_head pa_make_periods_head(kel_page* page, int periods_row, int auto_row, char* buf, std::size_t size) {
    pa_periods_head h;
    const int16_t w = page->get_width();
    h.sources = new kel_power_analysis_input_src(page, true, true, false, false);
    h.sources->set_pos(0, 0);

    h.periods = new kel_knob_box(page, page_row_caption(page, periods_row), 1);
    h.periods->set_edit_width(kEditWidth);
    h.periods->set_pos(20, static_cast<int16_t>(h.sources->get_y2() + 30));
    keyboard_limits limits;
    limits.type = kPeriodsKeyboard;
    limits.title = page_row_caption(page, periods_row);
    limits.def_value = 10;
    limits.max_value = 40;
    limits.min_value = 1;
    h.periods->enable_keyboard_input(limits, buf, static_cast<uint8_t>(size));

    h.auto_btn = pa_text_button(page, page_row_caption(page, auto_row), kButtonWidth);
    h.auto_btn->set_pos(static_cast<int16_t>(w / 2), h.periods->get_y());

    h.line = new kel_img(page, kLinePic);
    h.line->set_pos(10, static_cast<int16_t>(h.auto_btn->get_y2() + 20));
    h.line->stretch_width(w - 20);
    return h;
}
