#include "ui/10_3_inch/top_bar/kel_T.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

namespace {
constexpr const char* kTDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/T_/";
constexpr const char* kIconDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/icon/";
constexpr int kLastSource = 22;
const char* const kModeTexts[3] = {"Auto", "Normal", "Single"};
const char* const kCouplingTexts[5] = {"DC", "AC", "LPF", "HFP", "NR"};
const char* const kEdgePics[3] = {"edge_rise_s.png", "edge_fall_s.png", "edge_arb_s.png"};
const char* const kSlopePics[2] = {"slope_s.png", "slope_fall.png"};
const char* const kTimeoutPics[3] = {"timeout_rise.png", "timeout_fall.png", "timeout_or.png"};
const char* const kTypePics[13] = {"edge_rise_s.png", "pulse_width_s.png", "video_s.png",    "slope_s.png",
                                   "runt_s.png",      "over_s.png",        "delay_s.png",    "timeout_s.png",
                                   "duration_s.png",  "setuphold_s.png",   "Nth_edge_s.png", "pattern_s.png",
                                   "bus_s.png"};

kel_img_set t_set() {
    const std::string d = kTDir;
    return {d + "t_off.png", d + "t_off_hov.png", d + "t_off_hov.png"};
}

// The name a source badge carries (its picture is the badge alone).
std::string source_name(int src) {
    if (src < 4)
        return "CH" + std::to_string(src + 1);
    if (src < 20)
        return "D" + std::to_string(src - 4);
    return src == 20 ? "EXT" : src == 21 ? "EXT/5" : "AC";
}

std::string source_pic(int src) {
    if (src < 4)
        return "ch" + std::to_string(src + 1) + ".png";
    if (src < 20)
        return "D" + std::to_string(src - 4) + ".png";
    return src == 20 ? "ext.png" : src == 21 ? "ext_5.png" : "ac.png";
}

template <std::size_t N>
const char* pick(const char* const (&table)[N], int i) {
    return table[i < 0 ? 0 : (static_cast<std::size_t>(i) >= N ? N - 1 : static_cast<std::size_t>(i))];
}

// Changes a picture only when its file changes.
void show_file(kel_img* img, std::string& shown, const std::string& path) {
    if (shown != path) {
        shown = path;
        img->set_src(path.c_str());
    }
}

int current_channel() { return ChannelOrder::instance().get_current_channel(); }

void scroll_circular(kel_label* l) {
    if (!l->obj)
        return;
    lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    kel_style(l, 0).set_prop_num(LV_STYLE_ANIM_SPEED, 10);
}
} // namespace

kel_T::kel_T(kel_obj* parent) : kel_btn(parent, t_set()) {
    TriggerControl* t = get_trigger_controller();
    type_name = std::string(kIconDir) + "edge_rise_s.png";
    type_pic = new kel_img(this, type_name.c_str());
    type_pic->set_pos(49, 3);
    if (t) {
        t->bind_trigger_type(0, type_pic);
        t->bind_polarity(type_pic);
        t->bind_slope_polarity(type_pic);
        t->bind_timeout_polarity(type_pic);
        t->bind_extremum_polarity(type_pic);
    }
    type_pic->add_event(get_event_update(), this, &kel_T::cb_type);

    type_pic->update_layout();
    coupling_label = new kel_label(this, 12, "");
    coupling_label->set_pos(static_cast<int16_t>(type_pic->get_x() + type_pic->get_width() + 10), 6);
    if (t)
        t->bind_trigger_coupling(0, coupling_label);
    coupling_label->add_event(get_event_update(), this, &kel_T::cb_coupling);

    mode_label = new kel_label(this, 12, "\xE8\x87\xAA\xE5\x8A\xA8");
    scroll_circular(mode_label);
    if (mode_label->obj)
        lv_obj_align(mode_label->obj, LV_ALIGN_TOP_RIGHT, -8, 6);
    if (t)
        t->bind_trigger_mode(0, mode_label);
    mode_label->add_event(get_event_update(), this, &kel_T::cb_mode);

    level_label = new kel_label(this, 12, "999.99mV");
    scroll_circular(level_label);
    if (level_label->obj)
        lv_obj_align(level_label->obj, LV_ALIGN_TOP_RIGHT, -8, 27);
    level_label->add_event(get_event_update(), this, &kel_T::cb_update);

    src_name = std::string(kTDir) + "ch1.png";
    src_pic = new kel_img(this, src_name.c_str());
    src_pic->set_pos(49, 24);
    src_label = new kel_label(src_pic, 12, "CH1");
    if (src_label->obj) {
        lv_obj_set_style_text_color(src_label->obj, lv_color_hex(0x000000), 0);
        lv_obj_center(src_label->obj);
    }
    src_pic->add_event(get_event_update(), this, &kel_T::cb_update);
    YControl* y = get_y_controller();
    for (int set = 0; set < 4; ++set) {
        if (t) {
            t->bind_trigger_type(set, src_pic);
            t->bind_trigger_src_select(set, src_pic);
            t->bind_trigger_src(set, src_pic);
            t->bind_trigger_level_select(set, level_label);
            t->bind_voltage0(level_label);
            t->bind_voltage1(level_label);
        }
        if (YModel* m = y ? y->get_model(set) : nullptr) {
            m->bind(YCell::Invert, level_label);
            m->bind_unit(level_label);
        }
    }
    add_event(get_event_update(), this, &kel_T::cb_update);
    add_event(LV_EVENT_CLICKED, this, &kel_T::cb_click);
    update();
    update_trigger_mode();
    update_type_icon();
    update_coupling();
}

void kel_T::update() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int ch = current_channel();
    const int level_row = t->get_trigger_level_select(ch);
    const int src_row = t->get_trigger_src_select(ch);
    const int src = t->get_trigger_src(ch, src_row);
    DEBUG_PRINT("top_ch=%d\r\nlevel_index=%d\r\nupdate_src_index=%d\r\n", ch, level_row, src_row);
    if (src > kLastSource) {
        level_label->set_text("0V");
        return;
    }
    char buf[20] = {};
    if (level_row != 0)
        t->format_voltage1(src, src_row, buf, sizeof buf);
    else
        t->format_voltage0(src, src_row, buf, sizeof buf);
    DEBUG_PRINT("src=+++++++++++++++++++++++++++++++++%d\r\ntrig_level_buf=%s\r\n", src, buf);
    level_label->set_text(buf);
    show_file(src_pic, src_name, std::string(kTDir) + source_pic(src));
    const std::string name = source_name(src);
    if (src_label && src_label->obj && name != lv_label_get_text(src_label->obj)) {
        src_label->set_text(name.c_str());
        lv_obj_center(src_label->obj);
    }
}

void kel_T::update_trigger_mode() {
    if (TriggerControl* t = get_trigger_controller())
        mode_label->set_text(pick(kModeTexts, t->get_trigger_mode(current_channel())));
}

void kel_T::update_type_icon() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int type = t->get_trigger_type(0);
    const int p = t->get_polarity(0, 0);
    const char* pic;
    switch (type) {
    case TRIG_TYPE_EDGE: pic = pick(kEdgePics, p); break;
    case TRIG_TYPE_PULSE: pic = p <= 0 ? "pulse_width_f.png" : "pulse_width_r.png"; break;
    case TRIG_TYPE_SLOPE: pic = pick(kSlopePics, t->get_slope_polarity()); break;
    case TRIG_TYPE_TIMEOUT: pic = pick(kTimeoutPics, t->get_timeout_polarity()); break;
    default: pic = pick(kTypePics, type); break;
    }
    show_file(type_pic, type_name, std::string(kIconDir) + pic);
}

void kel_T::update_coupling() {
    if (TriggerControl* t = get_trigger_controller())
        coupling_label->set_text(pick(kCouplingTexts, t->get_trigger_coupling(0)));
}

void kel_T::cb_click(kas_event_t*) {
    if (auto& f = get_main_screen_parts().trigger.toggle_window)
        f();
}
