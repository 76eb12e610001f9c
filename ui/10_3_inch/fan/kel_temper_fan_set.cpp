#include "ui/10_3_inch/fan/kel_temper_fan_set.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <thread>

#include "plugins/fan/FanControl.h"
#include "board/api/TEMPRATURE_Read.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

namespace {
// Chart rows: 10 px per degree with 70 C at the top.
constexpr int kTopTempC = 70;
constexpr uint32_t kTargetColour = 0xffc80000;
constexpr int kBoxW = 120;

struct BoxDef {
    const char* caption;
    bool editable;
};
constexpr BoxDef kBoxes[kel_temper_fan_set::BoxCount] = {
    {"Tar_temper", true},     {"Curr_out", false},     {"      Kp", true},      {"      Ki", true},
    {"      Kd", true},       {"      Loc", false},    {"      ch1/ch2", false}, {"      ch3/ch4", false},
    {"      adc1", false},    {"      adc3", false},
};

std::mutex& list_mutex() {
    static std::mutex m;
    return m;
}
std::vector<kel_temper_fan_set*>& windows() {
    static std::vector<kel_temper_fan_set*> v;
    return v;
}
bool& sampler_started() {
    static bool started = false;
    return started;
}
int& sample_count() {
    static int c = 0;
    return c;
}

std::string value_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::atomic<float>* box_value(kel_temper_fan_set::Box b) {
    FanValues& f = fan_values();
    switch (b) {
    case kel_temper_fan_set::TarTemper: return &f.fan_target_temp;
    case kel_temper_fan_set::Kp: return &f.fan_kp;
    case kel_temper_fan_set::Ki: return &f.fan_ki;
    case kel_temper_fan_set::Kd: return &f.fan_kd;
    default: return nullptr;
    }
}

lv_obj_t* hline(lv_obj_t* parent, lv_point_t* pts, int y, uint32_t colour) {
    pts[0] = {0, (lv_coord_t)y};
    pts[1] = {(lv_coord_t)kel_temper_fan_set::kChartW, (lv_coord_t)y};
    lv_obj_t* l = lv_line_create(parent);
    lv_line_set_points(l, pts, 2);
    lv_obj_set_style_line_color(l, lv_color_hex(colour), 0);
    lv_obj_set_style_line_width(l, 1, 0);
    return l;
}
} // namespace

FanSamplePort& kel_temper_fan_set::port() {
    static FanSamplePort p;
    return p;
}

kel_temper_fan_set* kel_temper_fan_set::open() {
    {
        std::lock_guard<std::mutex> g(list_mutex());
        if (!windows().empty()) {
            kel_temper_fan_set* w = windows().front();
            w->move_foreground();
            return w;
        }
    }
    auto* w = new kel_temper_fan_set();
    bool start = false;
    {
        std::lock_guard<std::mutex> g(list_mutex());
        windows().push_back(w);
        start = !sampler_started();
        sampler_started() = true;
    }
    if (start) {
        if (port().spawn)
            port().spawn(trigger_line_hid_thread1);
        else
            std::thread(trigger_line_hid_thread1).detach();
    }
    return w;
}

kel_temper_fan_set::kel_temper_fan_set() : kel_window(gScreen(), kWindowTitleHeight, "ANALYZE", true, true, true) {
    set_size(840, 600);
    center();
    if (!background || !background->obj)
        return;

    chart = lv_obj_create(background->obj);
    lv_obj_set_size(chart, kChartW, kChartH);
    lv_obj_set_pos(chart, 80, 20);
    lv_obj_set_style_pad_all(chart, 0, 0);
    lv_obj_set_style_border_width(chart, 1, 0);
    lv_obj_set_style_bg_color(chart, lv_color_hex(0x101214), 0);
    lv_obj_clear_flag(chart, LV_OBJ_FLAG_SCROLLABLE);
    for (int i = 0; i < 3; i++)
        hline(chart, grid_pts[i], 100 * (i + 1), 0xff505050);
    static const char* const kAxis[] = {"70°", "60°", "50°", "40°", "30°"};
    for (int i = 0; i < 5; i++) {
        auto* l = new kel_label(background, 16, kAxis[i]);
        if (l->obj)
            lv_obj_set_pos(l->obj, 30, 20 + 100 * i - (i ? 8 : 0));
    }
    curve = lv_line_create(chart);
    lv_obj_set_style_line_color(curve, lv_color_hex(0xff4fc3f7), 0);
    lv_obj_set_style_line_width(curve, 2, 0);
    target = hline(chart, target_pts, 0, kTargetColour);
    move_target_line();

    for (int i = 0; i < BoxCount; i++) {
        const int col = i % 5, row = i / 5;
        const int x = 20 + col * 160, y = 440 + row * 56;
        auto* cap = new kel_label(background, 14, kBoxes[i].caption);
        if (cap->obj)
            lv_obj_set_pos(cap->obj, x, y);
        lv_obj_t* ta = lv_textarea_create(background->obj);
        lv_obj_set_size(ta, kBoxW, 30);
        lv_obj_set_pos(ta, x, y + 20);
        lv_obj_set_style_bg_color(ta, lv_color_hex(0x2c3038), 0);
        lv_obj_set_style_text_color(ta, lv_color_hex(0xffffff), 0);
        std::atomic<float>* v = box_value((Box)i);
        if (i == CurrOut)
            lv_textarea_set_text(ta, value_text(fan_values().fan_duty.load()).c_str());
        else
            lv_textarea_set_text(ta, v ? value_text(v->load()).c_str() : "");
        if (!kBoxes[i].editable)
            lv_obj_clear_flag(ta, LV_OBJ_FLAG_CLICKABLE);
        boxes[i] = ta;
    }
    for (int i = 0; i < BoxCount; i++)
        if (kBoxes[i].editable)
            lv_obj_add_event_cb(
                boxes[i],
                [](lv_event_t* e) { static_cast<kel_temper_fan_set*>(lv_event_get_user_data(e))->on_box_edited(e); },
                LV_EVENT_VALUE_CHANGED, this);
}

kel_temper_fan_set::~kel_temper_fan_set() { forget(); }

void kel_temper_fan_set::on_close() { forget(); }

void kel_temper_fan_set::forget() {
    std::lock_guard<std::mutex> g(list_mutex());
    auto& v = windows();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (*it == this) {
            v.erase(it);
            break;
        }
    points.clear();
    points.shrink_to_fit();
}

void kel_temper_fan_set::move_target_line() {
    const float t = fan_values().fan_target_temp.load();
    const int y = (int)std::lround(10.0f * (kTopTempC - t));
    target_pts[0].y = target_pts[1].y = (lv_coord_t)std::max(-1000, std::min(1000, y));
    if (target) {
        lv_line_set_points(target, target_pts, 2);
        lv_obj_invalidate(target);
    }
}

void kel_temper_fan_set::on_box_edited(kas_event_t* e) {
    lv_obj_t* ta = lv_event_get_target(e);
    for (int i = 0; i < BoxCount; i++)
        if (boxes[i] == ta) {
            std::atomic<float>* v = box_value((Box)i);
            const char* s = lv_textarea_get_text(ta);
            char* end = nullptr;
            errno = 0;
            const float f = std::strtof(s, &end);
            // A half-typed or empty value leaves the controller as it was.
            if (!v || end == s || *end != '\0' || errno || !std::isfinite(f))
                return;
            v->store(f);
            if (i == TarTemper)
                move_target_line();
            return;
        }
}

bool kel_temper_fan_set::enter_box(Box b, const std::string& text) {
    if (b < 0 || b >= BoxCount || !boxes[b] || !kBoxes[b].editable)
        return false;
    lv_textarea_set_text(boxes[b], text.c_str());
    char* end = nullptr;
    std::strtof(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

std::string kel_temper_fan_set::box_text(Box b) const {
    if (b < 0 || b >= BoxCount || !boxes[b])
        return "";
    return lv_textarea_get_text(boxes[b]);
}

void kel_temper_fan_set::draw_once(const std::array<float, 5>& t) {
    if (!obj || is_pending_destroy())
        return;
    drawn = points;
    if (curve) {
        lv_line_set_points(curve, drawn.data(), (uint16_t)std::min<size_t>(drawn.size(), 0xFFFF));
        lv_obj_invalidate(curve);
    }
    lv_textarea_set_text(boxes[Loc], value_text(t[0]).c_str());
    lv_textarea_set_text(boxes[Ch12], value_text(t[1]).c_str());
    lv_textarea_set_text(boxes[Adc3], value_text(t[2]).c_str());
    lv_textarea_set_text(boxes[Adc1], value_text(t[3]).c_str());
    lv_textarea_set_text(boxes[Ch34], value_text(t[4]).c_str());
    lv_textarea_set_text(boxes[CurrOut], value_text(fan_values().fan_duty.load()).c_str());
}

void kel_temper_fan_set::sample_once() {
    auto read = port().read_temp;
    if (!read)
        read = [](int ch, float* out) { return get_tmp464() && get_tmp464()->get_temperature(ch, out) == 1; };
    std::array<float, 5> t{};
    // The curve follows the sensors that answer; an unread one would pull it to 0 C.
    float sum = 0.0f;
    int n = 0;
    for (int ch = 0; ch < 5; ch++) {
        if (!read(ch, &t[ch])) {
            t[ch] = 0.0f;
            continue;
        }
        if (ch >= 1) {
            sum += t[ch];
            n++;
        }
    }
    named_lock lv(mtx_lvgl, "mtx_lvgl", "trigger_line_hid_thread1");
    std::lock_guard<std::mutex> g(list_mutex());
    const int c = ++sample_count();
    if (n > 0) {
        const float mean = sum / (float)n;
        const int y = (int)(10.0f * kTopTempC - (10.0f * mean + 0.5f) + 1.0f);
        const lv_point_t p{(lv_coord_t)std::min(c, 32767), (lv_coord_t)std::max(-32768, std::min(32767, y))};
        for (kel_temper_fan_set* w : windows())
            w->points.push_back(p);
    }
    for (kel_temper_fan_set* w : windows())
        w->draw_once(t);
}

void kel_temper_fan_set::trigger_line_hid_thread1() {
    for (;;) {
        osc::sleep_ms(5000);
        sample_once();
    }
}

std::vector<kel_temper_fan_set*> kel_temper_fan_set::open_windows() {
    std::lock_guard<std::mutex> g(list_mutex());
    return windows();
}

void kel_temper_fan_set::reset_for_test() {
    std::lock_guard<std::mutex> g(list_mutex());
    windows().clear();
    sampler_started() = false;
    sample_count() = 0;
}
