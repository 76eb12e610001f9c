#include "ui/10_3_inch/dock/kel_math_dock_win.h"

#include <cstdio>
#include <string>

#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/MathControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {

// The time labels stand at the inner grid positions of the pane's eight divisions, as the main
// window's do: nine of them would spread over ten slots and read every time 1.25 times long.
constexpr int kTimeLabels = 7, kLevelLabels = 7;
constexpr int kCentreTimeLabel = kTimeLabels / 2;
constexpr int kShortTitleWidth = 299;
constexpr int kPixelsPerExpressionChar = 18;

const char* short_name(int ch) {
    static const char* const names[] = {"C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4", "R1", "R2", "R3", "R4"};
    return ch >= 0 && ch < 12 ? names[ch] : "";
}

std::string format_value(double v, short unit, short multiple, int decimals, int sig) {
    Assistant a;
    a.set_value(v, unit, multiple);
    char buf[64] = {};
    a.LogicValueToStr(buf, sizeof buf, decimals, sig, true);
    return buf;
}

} // namespace

kel_math_dock_win::kel_math_dock_win(int channel) {
    set_hidden(true);
    add_source((int16_t)channel);
    add_setting_btn();
    set_hidden(false);
}

kel_math_dock_win::~kel_math_dock_win() = default;

void kel_math_dock_win::on_source_added() {
    const int ch = source_id;
    MathControl* m = get_math_controller();
    update_title();
    if (kel_label* t = get_title_label()) {
        if (m) {
            m->bind_src1(ch, t);
            m->bind_src2(ch, t);
            m->bind_base_opt(ch, t);
            m->bind_math_type(ch, t);
            // An expression edited later retitles the window.
            if (MathModel* model = m->model(ch))
                model->bind(MathCell::expression, t);
        }
        t->add_event(get_event_update(), this, &kel_math_dock_win::cb_expression_changed);
    }
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    pos_label = new kel_ch_pos_label(bg, ch);
    update_cursor_visible();
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    if (y) {
        if (YModel* model = y->get_model(ch)) {
            model->bind_position(y_labels);
            model->bind_scale(y_labels);
        }
        for (int c = 0; c < 4; ++c)
            if (YModel* model = y->get_model(c)) {
                model->bind_position(y_labels);
                model->bind_scale(y_labels);
            }
    }
    if (m) {
        m->bind_src1(ch, y_labels);
        m->bind_src2(ch, y_labels);
        m->bind_base_opt(ch, y_labels);
        m->bind_math_type(ch, y_labels);
        m->bind_expression_unit(ch, y_labels);
    }
    if (x) {
        for (int c = 0; c < 4; ++c) {
            x->bind_scale(c, false, x_labels);
            x->bind_depth(c, false, x_labels);
        }
        x->bind_time(0, false, x_labels);
    }
    x_labels->create_labels(kTimeLabels);
    y_labels->create_labels(kLevelLabels);
    update_y_labels();
    update_x_labels();
}

void kel_math_dock_win::cb_expression_changed(kas_event_t*) {
    ERROR_PRINT("cb_expression_changed\r\n");
    update_title();
}

std::string kel_math_dock_win::title_text(int title_width, int area_width) const {
    const int ch = source_id;
    char head[8];
    std::snprintf(head, sizeof head, "M%d", ch - 3);
    if (title_width <= kShortTitleWidth)
        return head;
    MathControl* m = get_math_controller();
    std::string text;
    switch (m ? m->get_math_type(ch) : -1) {
    case 0: {
        static const char* const ops[] = {"%s+%s", "%s-%s", "%sx%s", "%s\xC3\xB7%s"};
        const int op = m->get_base_opt(ch);
        if (op >= 0 && op < 4) {
            char buf[24];
            std::snprintf(buf, sizeof buf, ops[op], short_name(m->get_src1(ch)), short_name(m->get_src2(ch)));
            text = buf;
        }
        break;
    }
    case 1: {
        char expr[129] = {};
        m->get_expression(ch, expr, sizeof expr);
        text = expr;
        const std::size_t room = area_width > 0 ? static_cast<std::size_t>(area_width / kPixelsPerExpressionChar) : 0;
        if (text.size() > room)
            text = text.substr(0, room) + "...";
        break;
    }
    case 2:
        text = "Filter";
        break;
    default:
        break;
    }
    return std::string(head) + "(" + text + ")";
}

void kel_math_dock_win::update_title() {
    kel_obj* bar = get_title_bar();
    const int w = bar ? bar->get_width() : get_width();
    set_title(title_text(w, wave_w).c_str());
}

void kel_math_dock_win::on_setting() {
    open_channel_settings(source_id);
    DEBUG_PRINT("kel_math_dock_win::handle_setting_click\r");
}

void kel_math_dock_win::on_help() {
    static const char* const pages[] = {"MATH", "ADVANCE", "FILTER"};
    MathControl* m = get_math_controller();
    const int t = m ? m->get_math_type(source_id) : 0;
    if (const auto& open = get_help_services().open_help; open && t >= 0 && t < 3)
        open(pages[t]);
}

void kel_math_dock_win::gesture_handle(kas_event_t* e) {
    if (const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e)))
        handle_gesture(*g);
}

// A drag over the full background height moves the channel by 4000 position units; a
// background of 3 pixels or less has no height to divide by and moves nothing.
void kel_math_dock_win::handle_gesture(const GestureEvent& g) {
    YControl* y = get_y_controller();
    if (!y)
        return;
    if (g.type == 7 || g.type == 8) {
        const int h = (background ? background->get_height() : get_height()) - 3;
        if (h <= 0)
            return;
        y->move_position(source_id, -(int)(g.value / (h / 4000.0)));
    } else if (g.type == 13 || g.type == 15) {
        y->adjust_scale(source_id, g.type == 13 ? -1 : 1);
    }
    // Horizontal gestures: the timebase is the main window's.
}

void kel_math_dock_win::on_layout() {
    kel_wave_dock_win::on_layout();
    const int h = (background ? background->get_height() : get_height()) - 3;
    if (pos_label && h > 0)
        pos_label->set_geometry((uint16_t)h, (uint16_t)(h / 2));
    update_title();
}

void kel_math_dock_win::update_x_labels() {
    XControl* x = get_x_controller();
    if (!x || !x_labels)
        return;
    const int c = ChannelOrder::instance().get_current_channel();
    const double s = x->get_scale_time(c, false);
    const double t = x->get_time(c, false);
    for (int i = 0; i < kTimeLabels; ++i) {
        const double v = (i - kCentreTimeLabel) * s + t;
        x_labels->set_text(i, v == 0.0 ? "0s" : format_value(v, 1, 0, 3, 5).c_str());
    }
    update_cursor_pos();
    x_labels->layout(1);
}

void kel_math_dock_win::update_y_labels() {
    YControl* y = get_y_controller();
    MathControl* m = get_math_controller();
    if (!y || !y_labels)
        return;
    const int ch = source_id;
    if (YModel* model = y->get_model(ch))
        y_labels->set_text_rgb(model->get_display_colour() & 0xFFFFFFu);
    const double s = y->get_scale_value(ch);
    const double o = y->get_offset(ch);
    const short unit = (short)(m ? m->get_math_unit(ch, false) : 0);
    char expr_unit[101] = {};
    if (m && m->get_math_type(ch) == 1)
        m->get_expression_unit(ch, expr_unit, sizeof expr_unit);
    // Scale and offset come in the unit itself, as the channel's tile shows them.
    for (int i = 0; i < kLevelLabels; ++i) {
        const std::string text = format_value((3 - i) * s - o, unit, MULTIPLE_UNITY, 3, 5) + expr_unit;
        y_labels->set_text(i, text.c_str());
    }
    y_labels->layout(0);
}

void kel_math_dock_win::mark_moved(uint8_t handle) {
    if (last_cursor_handle == handle)
        return;
    last_cursor_handle = handle;
    kel_cursor_line* lines[] = {cursor_xa, cursor_xb, cursor_ya, cursor_yb};
    if (lines[handle])
        lines[handle]->set_select(true);
}

void kel_math_dock_win::move_cursor_xa(int pixels) {
    kel_wave_dock_win::move_cursor_xa(pixels);
    mark_moved(0);
}
void kel_math_dock_win::move_cursor_xb(int pixels) {
    kel_wave_dock_win::move_cursor_xb(pixels);
    mark_moved(1);
}
void kel_math_dock_win::move_cursor_ya(int codes) {
    kel_wave_dock_win::move_cursor_ya(codes);
    mark_moved(2);
}
void kel_math_dock_win::move_cursor_yb(int codes) {
    kel_wave_dock_win::move_cursor_yb(codes);
    mark_moved(3);
}
