#include "ui/10_3_inch/meas/kel_meas_add_btns.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "meas_lib/meas_lib.h"
#include "ui/10_3_inch/meas/meas_source_names.h"

namespace {
constexpr const char* kMarkBg = "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/param_icon/sel_bg.png";
constexpr const char* kMarkSign = "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/param_icon/sel_mark.png";
constexpr std::uint8_t kSourceCount = 24;
constexpr std::uint8_t kLastMeasTab = 2;
constexpr int16_t kCaptionRoom = 75;
constexpr uint16_t kCaptionFont = 14, kSmallCaptionFont = 12;
kel_meas_control& meas() { return kel_meas_control::instance(); }
} // namespace

kel_meas_add_btns::kel_meas_add_btns(kel_obj* parent, int count, int per_row, std::uint8_t tab)
    : kel_one_check_btns(parent, count, per_row, true), tab_index(tab),
      marks_refresh(std::make_unique<kel_deferred>(this, [this] { refresh_marks(); })) {
    set_pos(0, 10);
    // A second click on the selected button must reach us: it takes the item off again.
    set_always_notify(true);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_add_btns::cb_value_changed);
    add_event(get_event_update(), this, &kel_meas_add_btns::cb_update);
    if (meas().model())
        meas().bind_custom_count(this);
}

kel_meas_add_btns::~kel_meas_add_btns() = default;

void kel_meas_add_btns::cb_value_changed(kas_event_t*) { on_item_clicked(); }
void kel_meas_add_btns::cb_update(kas_event_t*) { request_marks(); }
void kel_meas_add_btns::request_marks() { marks_refresh->request(); }

void kel_meas_add_btns::set_item_range(std::uint8_t first, std::uint8_t last) {
    first_item = first;
    last_item = last;
    for (int i = 0; i < get_count(); i++) {
        kel_btn* b = get_btn(i);
        const int item = first + i;
        if (!b || item > last || item >= MEAS_ITEM_COUNT)
            continue;
        auto* caption = new kel_label(b, kCaptionFont, get_measure_name(meas_item_table[item].name));
        if (!caption->obj)
            continue;
        // A caption too wide for the button takes a smaller font, and where that is not
        // enough two lines ("Cycle AC RMS"): a scrolling caption never shows whole.
        if (caption->get_text_width() > kCaptionRoom)
            caption->set_font_size(kSmallCaptionFont);
        if (caption->get_text_width() > kCaptionRoom) {
            caption->set_width(kCaptionRoom + 1);
            lv_label_set_long_mode(caption->obj, LV_LABEL_LONG_WRAP);
            lv_obj_set_style_text_align(caption->obj, LV_TEXT_ALIGN_CENTER, 0);
            lv_obj_align(caption->obj, LV_ALIGN_BOTTOM_MID, 0, -3);
            continue;
        }
        lv_obj_align(caption->obj, LV_ALIGN_BOTTOM_MID, 0, -8);
    }
}

void kel_meas_add_btns::on_item_clicked() {
    const int sel = get_selected();
    if (sel < 0)
        return;
    const std::uint8_t item = static_cast<std::uint8_t>(first_item + sel);
    if (item > last_item)
        return;
    if (meas().is_item_in_list(item, src1, src2))
        meas().remove_item(item, src1, src2);
    else
        meas().add_item(item, src1, src2);
}

void kel_meas_add_btns::set_sources(std::uint8_t a, std::uint8_t b) {
    src1_digital = kel_meas_control::is_digital_source(a);
    src2_digital = kel_meas_control::is_digital_source(b);
    src1 = a;
    src2 = b;
    request_marks();
    refresh_enabled();
}

void kel_meas_add_btns::clear_marks() {
    for (mark& m : marks) {
        if (m.sign)
            m.sign->close();
        if (m.background)
            m.background->close();
    }
    marks.clear();
}

void kel_meas_add_btns::refresh_marks() {
    clear_marks();
    if (!meas().model() || meas().get_custom_count() == 0)
        return;
    for (int i = 0; i < get_count() && first_item + i <= last_item; i++)
        if (meas().is_item_in_list(static_cast<std::uint8_t>(first_item + i), src1, src2))
            add_mark(i, src1);
}

void kel_meas_add_btns::add_mark(int button, std::uint8_t source) {
    kel_btn* b = get_btn(button);
    if (source >= kSourceCount || !b)
        return;
    const std::uint32_t colour =
        tab_index > kLastMeasTab || src1_digital ? kMeasDigitalColour : meas_source_colour(source);
    auto* bg = new kel_img(b, kMarkBg);
    bg->set_img_color(colour);
    if (bg->obj)
        lv_obj_align(bg->obj, LV_ALIGN_TOP_RIGHT, -10, 0);
    auto* sign = new kel_img(bg, kMarkSign);
    sign->center();
    marks.push_back({button, bg, sign, colour});
}

kel_img* kel_meas_add_btns::mark_of(int button) const {
    for (const mark& m : marks)
        if (m.button == button)
            return m.background;
    return nullptr;
}

std::uint32_t kel_meas_add_btns::mark_colour(int button) const {
    for (const mark& m : marks)
        if (m.button == button)
            return m.colour;
    return 0;
}

void kel_meas_add_btns::refresh_enabled() {
    const bool digital = src1_digital || src2_digital;
    for (int i = 0; i < get_count(); i++) {
        kel_btn* b = get_btn(i);
        if (!b)
            continue;
        const std::uint8_t item = static_cast<std::uint8_t>(first_item + i);
        b->set_disabled(digital && !kel_meas_control::is_digital_capable_item(item));
    }
}
