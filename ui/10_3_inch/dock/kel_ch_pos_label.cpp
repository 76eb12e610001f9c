#include "ui/10_3_inch/dock/kel_ch_pos_label.h"

#include <cstdio>
#include <cstring>

#include "core/channel_order/ChannelOrder.h"
#include "core/vertical/YControl.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "ui/10_3_inch/dock/level_line_geometry.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kChPic = "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/channel_label/ch1.png";
constexpr const char* kOtherPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/channel_label/m1.png";
constexpr uint32_t kOtherColour = 0x3399FF;
constexpr uint32_t kLabelColour[4] = {0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF};

YModel* model_of(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

void number_text(int ch, char* buf, size_t n) {
    static const char* const prefix[4] = {"", "M", "R", "F"};
    if (ch < 0 || ch > 15)
        snprintf(buf, n, " ");
    else
        snprintf(buf, n, "%s%d", prefix[ch / 4], ch % 4 + 1);
}

uint32_t construction_label_colour(int ch) {
    if (ch >= 0 && ch < 4)
        return kLabelColour[ch];
    if (ch >= 4 && ch < 8)
        return 0xFF0000;
    return 0xFFFFFF;
}
} // namespace

kel_ch_pos_label::kel_ch_pos_label(kel_obj* parent, int channel)
    : kel_img(parent, channel >= 0 && channel < 4 ? kChPic : kOtherPic), channel_id(channel) {
    if (obj)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    YModel* m = model_of(channel);
    if (m) {
        m->bind_active(this);
        m->bind_position(this);
    }
    add_event(get_event_update(), this, &kel_ch_pos_label::on_update);
    label_box = new kel_img(parent, 4, 4, 0xFF000000);
    if (label_box->obj) {
        lv_obj_add_flag(label_box->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        kel_style(label_box, 0).set_prop_num(LV_STYLE_IMG_OPA, 100);
    }
    label_text = new kel_label(label_box, 20, " ");
    label_text->set_text_rgb(construction_label_colour(channel));
    if (m) {
        m->bind(YCell::LabelEn, this);
        m->bind(YCell::Label, this);
        if (channel >= 4 && channel < 12)
            m->bind(YCell::Colour, this); // math and reference markers wear the channel's colour
    }
    add_event(get_event_gesture(), this, &kel_ch_pos_label::on_gesture);
    char num[8];
    number_text(channel, num, sizeof num);
    number = new kel_label(this, 12, num);
    number->set_text_rgb(0x000000);
    if (channel >= 0 && channel < 4)
        set_img_color(channel_display_rgb(channel));
    else
        set_img_color(kOtherColour);
    update();
}

void kel_ch_pos_label::set_geometry(uint16_t height, uint16_t middle) {
    area_h = height;
    area_c = middle;
    update();
}

void kel_ch_pos_label::set_hidden_all(bool flag) {
    hide_all = flag;
    if (flag) {
        set_hidden(true);
        label_box->set_hidden(true);
    }
}

void kel_ch_pos_label::update() {
    if (hide_all) {
        set_hidden(true);
        label_box->set_hidden(true);
        return;
    }
    YModel* m = channel_id <= 15 ? model_of(channel_id) : nullptr;
    const bool on = m && m->get_active();
    bool placed = false;
    if (!on) {
        set_hidden(true);
        label_box->set_hidden(true);
    } else {
        set_hidden(false);
        label_box->set_hidden(!m->get_label_en());
        if (area_h == 0)
            return; // not laid out yet: stay where we are
        const int pos = m->get_position();
        int s = area_h, half = area_h / 2, c = area_c;
        // FFT channels are placed by their FFT controller's display mode; without that
        // controller there is nothing to place them by. A waterfall takes the upper half,
        // so the spectrum and its marker go to the lower half.
        if (channel_id >= 12 && channel_id <= 15) {
            const auto& mode = ch_pos_fft_display_mode().display_mode;
            if (!mode)
                return;
            if (mode(channel_id) != 0) {
                s = area_h / 2;
                half = area_h / 4;
                c = 3 * (area_h / 4);
            }
        }
        const ch_pos_place p = place_ch_pos_marker(pos, s, half, c, get_height());
        angle = p.angle;
        set_angle(p.angle);
        set_pos(0, p.marker_y);
        if (number->obj) {
            if (p.angle == 900)
                lv_obj_align(number->obj, LV_ALIGN_TOP_MID, 0, 5);
            else if (p.angle == -900)
                lv_obj_align(number->obj, LV_ALIGN_BOTTOM_MID, 0, -4);
            else
                lv_obj_align(number->obj, LV_ALIGN_LEFT_MID, channel_id < 4 ? 6 : 2, 1);
        }
        label_box->set_pos(24, (int16_t)(p.y - 32));
        if (ChannelOrder::instance().selected() == channel_id) {
            move_foreground();
            label_box->move_foreground();
        }
        placed = true;
    }
    (void)placed;
    char text[41] = {};
    if (m)
        m->get_label(text, sizeof text);
    if (text[0] == '\0') {
        label_box->set_hidden(true);
    } else {
        label_text->set_text(text);
        if (label_box->obj && label_text->obj) {
            label_box->resize(label_text->get_text_width() + 8, 24);
            lv_obj_center(label_text->obj);
        }
        if (channel_id >= 4 && channel_id < 12)
            label_text->set_text_rgb(channel_display_rgb(channel_id));
    }
    if (m && channel_id >= 0 && channel_id < 12)
        set_img_color(channel_display_rgb(channel_id));
}

void kel_ch_pos_label::on_gesture(kas_event_t* e) {
    const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e));
    if (!g || (g->type != 7 && g->type != 8))
        return;
    float units = 0;
    // Before the window is laid out there is no scale from pixels to positions.
    if (!drag_units(g->value, area_h, kLevelUnitsPerArea, &units))
        return;
    if (YControl* y = get_y_controller())
        y->move_position(channel_id, -(int)units);
}

FftDisplayModeSource& ch_pos_fft_display_mode() {
    static FftDisplayModeSource source;
    return source;
}
