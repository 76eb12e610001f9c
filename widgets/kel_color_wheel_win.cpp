#include "widgets/kel_color_wheel_win.h"

#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_color_wheel.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>

namespace {
constexpr int kFirstMath = 4;
constexpr int kMaxItems = 20;
} // namespace

uint32_t channel_color(int channel) {
    switch (channel) {
    case 0: return 0xFFFFFF00;
    case 1: return 0xFF00FFFF;
    case 2: return 0xFF00FF00;
    case 3: return 0xFFFF00FF;
    case 4:
    case 5:
    case 6:
    case 7: return 0xFFFF0000;
    default: return 0xFFFFFFFF;
    }
}

std::vector<kel_color_wheel_win*>& color_wheel_windows() {
    static std::vector<kel_color_wheel_win*> v;
    return v;
}

std::function<void(int, uint32_t)>& color_wheel_set_colour() {
    static std::function<void(int, uint32_t)> f = [](int channel, uint32_t rgb) {
        YControl* y = get_y_controller();
        // A model without a colour cell ignores it.
        if (YModel* m = y ? y->get_model(channel) : nullptr)
            m->set_colour(rgb, true);
    };
    return f;
}

void color_wheel_toggle(kel_obj* parent) {
    auto& v = color_wheel_windows();
    if (v.empty()) {
        new kel_color_wheel_win(parent, kFirstMath);
        return;
    }
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        (*it)->close();
}

kel_color_wheel_win::kel_color_wheel_win(kel_obj* parent, int16_t ch)
    : kel_window(parent, kWindowTitleHeight, "COLOR_SET", true, true, true), channel(ch) {
    color_wheel_windows().push_back(this);
    const int n = std::min(fill_options(0), kMaxItems);
    channel_list = new kel_drop_btn_title(background, row_text(0), n, option_texts, 0, 140, 4);
    channel_list->set_selected(channel - kFirstMath);
    channel_list->set_pos(10, 4);
    set_size(400, 420);
    center();
    set_outside_close(true);
    enable_title_drag();
    wheel = new kel_color_wheel(background);
    wheel->center();
    wheel->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_color_wheel_win::cb_wheel);
    // A sub-window: the level-5 window that opened it stays open.
    set_exclude(4, false);
}

kel_color_wheel_win::~kel_color_wheel_win() {
    auto& v = color_wheel_windows();
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end())
        v.erase(it);
}

void kel_color_wheel_win::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("REF");
}

void kel_color_wheel_win::apply_colour() {
    channel = static_cast<int16_t>(channel_list->get_selected() + kFirstMath);
    if (auto& f = color_wheel_set_colour())
        f(channel, wheel->get_rgb());
}
