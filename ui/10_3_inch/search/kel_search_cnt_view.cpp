#include "ui/10_3_inch/search/kel_search_cnt_view.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/decode/DecodeControl.h"
#include "core/horizontal/XControl.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "plugins/search/kel_search_control.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "data/language/utility_basic_control.h"

#include <string>

namespace {
constexpr int kBoxW = 100, kBoxH = 36;
constexpr std::uint8_t kBoxAlpha = 100;
constexpr std::uint16_t kFont = 16;
constexpr int kCaptionX = 20, kCountGap = 5;
constexpr const char* kCaptionKey = "DIALOG_CONTENT_SEARCH_CNT";
} // namespace

kel_search_cnt_view::kel_search_cnt_view(kel_obj* parent) : kel_img(parent, kBoxW, kBoxH, 0xFF000000) {
    if (data)
        data->set_alpha(kBoxAlpha);
    caption = new kel_label(this, kFont, get_dialog_content_by_key(kCaptionKey).c_str());
    count = new kel_label(this, kFont, "");
    if (caption->obj)
        lv_obj_align(caption->obj, LV_ALIGN_LEFT_MID, kCaptionX, 0);
    if (kel_search_control* c = kel_search_control::instance())
        c->bind_search_list(this);
    if (DecodeControl* d = DecodeControl::instance())
        d->bind_bus_switch(SEARCH_BUS, this);
    utility_basic_control::instance().bind_language(this);
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    add_event(get_event_update(), this, &kel_search_cnt_view::cb_update);
    refresh();
}

void kel_search_cnt_view::place(const std::int16_t a[4]) {
    for (int i = 0; i < 4; ++i)
        area[i] = a[i];
    update_layout();
    set_pos(static_cast<std::int16_t>(area[0] + 10), static_cast<std::int16_t>(area[3] - get_height() - 40));
}

void kel_search_cnt_view::refresh() {
    DecodeControl* d = DecodeControl::instance();
    const bool off = !d || d->get_bus_switch(SEARCH_BUS) == 0;
    set_hidden(search_scan_running() || off);

    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(search_last_event_number(search_total_list())));
    count->set_text(text);

    caption->set_text(get_dialog_content_by_key(kCaptionKey).c_str());
    caption->update_layout();
    if (caption->obj && count->obj)
        lv_obj_align_to(count->obj, caption->obj, LV_ALIGN_OUT_RIGHT_MID, kCountGap, 0);
    // The labels start 20 in and stand 5 apart: the box takes those offsets too, so the count
    // stays inside it.
    const int w = caption->get_text_width() + count->get_text_width() + 10 + kCaptionX + kCountGap;
    stretch(w, caption->get_height() > 0 ? caption->get_height() : kBoxH);
}
