#include "ui/10_3_inch/dock/kel_trigger_line.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/decode/DecodeControl.h"
#include "base/ThreadNameRegistry.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/global_mutexes.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/dock/level_line_geometry.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"
#include "platform/mono_clock.h"

namespace {
const std::string kDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/trigger_line/";
constexpr int64_t kShowMs = 2000;
constexpr float kDecodeDragUnitsPerArea = 200.0f;
constexpr int kAcqScan = 5;

struct hide_thread {
    std::thread th;
    std::atomic<bool> stop{false};
};
hide_thread g_trigger_hider, g_decode_hider;

// Joins the threads when the program ends, so none outlives the objects it looks at.
struct hider_reaper {
    ~hider_reaper() { stop_level_line_threads(); }
};

template <typename Pass> void start_hider(hide_thread& h, const char* name, Pass pass) {
    // Made with the first thread, after "mtx_lvgl" and the other objects the threads use, so
    // it is destroyed (and joins them) before those.
    static hider_reaper reaper;
    if (h.th.joinable())
        return;
    h.stop = false;
    h.th = std::thread([&h, name, pass] {
        register_thread_name(name);
        while (!h.stop.load()) {
            osc::sleep_ms(1000);
            // A stop may be asked for by a thread that holds "mtx_lvgl": wait for the lock
            // in slices so the request is still seen.
            while (!h.stop.load()) {
                if (mtx_lvgl.timed_lock(50)) {
                    pass(osc::mono_ms());
                    mtx_lvgl.unlock();
                    break;
                }
            }
        }
    });
}

void stop_hider(hide_thread& h) {
    h.stop = true;
    if (h.th.joinable())
        h.th.join();
}


YModel* model_of(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}
} // namespace

std::vector<kel_trigger_line*>& trigger_lines() {
    static std::vector<kel_trigger_line*> v;
    return v;
}
std::vector<kel_decode_line*>& decode_lines() {
    static std::vector<kel_decode_line*> v;
    return v;
}

void hide_stale_trigger_lines(int64_t now_ms) {
    for (kel_trigger_line* l : trigger_lines())
        if (l->last_update != 0 && now_ms - l->last_update > kShowMs)
            l->set_hidden(true);
}
void hide_stale_decode_lines(int64_t now_ms) {
    for (kel_decode_line* l : decode_lines())
        if (l->last_update != 0 && now_ms - l->last_update > kShowMs)
            l->set_hidden(true);
}

bool level_line_threads_running() {
    return g_trigger_hider.th.joinable() || g_decode_hider.th.joinable();
}

void stop_level_line_threads() {
    stop_hider(g_trigger_hider);
    stop_hider(g_decode_hider);
}

// ------------------------------------------------------------------------- trigger line

kel_trigger_line::kel_trigger_line(kel_obj* parent, int level, int r)
    : kel_img(parent, (kDir + "trigger_line.png").c_str()), level_index(level), row(r) {
    marker = new kel_img(parent, (kDir + "T.png").c_str());
    for (kel_obj* o : {static_cast<kel_obj*>(this), static_cast<kel_obj*>(marker)})
        if (o->obj)
            lv_obj_add_flag(o->obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    for (int ch = 0; ch < 4; ch++)
        if (YModel* m = model_of(ch))
            m->bind_scale(marker); // a unit or probe change comes with a scale refresh
    marker->add_event(get_event_update(), this, &kel_trigger_line::on_marker_update);
    if (marker->obj)
        lv_obj_add_flag(marker->obj, LV_OBJ_FLAG_CLICKABLE);
    marker->add_event(get_event_gesture(), this, &kel_trigger_line::cb_pressing);
    TriggerControl* t = get_trigger_controller();
    if (t) {
        drawn_pos = initial_pos = level_index == 1 ? t->get_position1(0, row) : t->get_position0(0, row);
        t->bind_position0(this);
        t->bind_position1(this);
        t->bind_trigger_src(0, this);
        t->bind_trigger_type(0, this);
        t->bind_trigger_coupling(0, this);
        t->bind_trigger_level_select(0, this);
        t->bind_trigger_src_select(0, this);
    }
    for (int ch = 0; ch < 4; ch++)
        if (YModel* m = model_of(ch))
            m->bind_position(this);
    add_event(get_event_update(), this, &kel_trigger_line::on_update);
    // A new line waits for its level to change before it shows; its marker shows at once.
    set_hidden(true);
    place(false);
    update_marker();
    start_hider(g_trigger_hider, "trigger_line_hid_thread", hide_stale_trigger_lines);
    trigger_lines().push_back(this);
}

kel_trigger_line::~kel_trigger_line() {
    auto& v = trigger_lines();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_trigger_line::refresh_levels() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int r = t->is_multi_source_type() ? row : 0;
    const int s = t->get_trigger_src(0, r);
    t->adjust_position(s, r, 0);
    t->adjust_position1(s, r, 0);
}

void kel_trigger_line::set_geometry(uint16_t height, uint16_t middle, uint16_t width) {
    // A narrower window (a pane docked beside it) must narrow the line as well.
    const bool changed = height != win_h || width != line_w || drawn_pos != initial_pos;
    win_h = height;
    middle_y = middle;
    line_w = width;
    // A window that changes size moves the line with its trace; only a level change shows it.
    if (changed)
        place(false);
}

void kel_trigger_line::update() { place(true); }

void kel_trigger_line::place(bool reveal) {
    const bool was_shown = !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN);
    set_hidden(false);
    marker->set_hidden(false);
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const bool multi = t->is_multi_source_type();
    const int r = multi ? row : 0;
    const int s = t->get_trigger_src(0, r);
    const int coupling = t->get_trigger_coupling(0);
    const int type = t->get_trigger_type(0);
    const int L = t->get_trigger_level_select(0);
    const int R = t->get_trigger_src_select(0);
    const bool dual = t->is_dual_level_type();
    bool roll = false;
    if (AcquireControl* a = get_acquire_controller(); a && (int)a->get_acq_status() == kAcqScan)
        if (XControl* x = get_x_controller(); x && x->get_roll_en())
            roll = true;
    if (coupling == 1 || coupling == 2 || roll || s > 3) {
        set_hidden(true);
        marker->set_hidden(true);
        return;
    }
    bool P = multi ? row == R : (dual && level_index == L);
    if (t->get_level_link() &&
        (type == TRIG_TYPE_SLOPE || type == TRIG_TYPE_RUNT || type == TRIG_TYPE_WINDOW))
        P = true;
    set_src((kDir + "trigger_line" + std::to_string(s + 1) + (P ? "_real.png" : ".png")).c_str());
    const int p = level_index == 1 ? t->get_position1(0, r) : t->get_position0(0, r);
    YModel* m = model_of(s);
    const int c = m ? m->get_position() : 0;
    int d;
    if (m && m->get_invert()) {
        d = p - c;
        drawn_pos = -p;
    } else {
        d = -p - c;
        drawn_pos = p;
    }
    const level_line_place pl = place_level_line(d, win_h, middle_y, get_height(), marker->get_height());
    set_pos(3, pl.line_y);
    if (marker->obj)
        lv_obj_align(marker->obj, LV_ALIGN_TOP_RIGHT, 0, pl.marker_y);
    if (reveal)
        last_update = osc::mono_ms();
    const int rows = t->get_source_count();
    const bool one_level = !dual;
    bool H;
    if (rows < 2)
        H = (one_level && level_index == 1) || row != R;
    else
        H = row >= rows || (one_level && level_index == 1);
    set_hidden(H || (!reveal && !was_shown));
    marker->set_hidden(H);
    set_img_width((int16_t)line_w);
    if (L == level_index && R == row) {
        move_foreground();
        marker->move_foreground();
    }
}

void kel_trigger_line::update_marker() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    std::string name;
    if (t->get_source_count() >= 2)
        name = "T" + std::to_string(row + 1) + ".png";
    else if (level_index == 1)
        name = "TL.png";
    else
        name = t->is_dual_level_type() ? "TH.png" : "T.png";
    if (name != marker_pic)
        marker->set_src((kDir + name).c_str());
    marker_pic = name;
}

void kel_trigger_line::cb_pressing(kas_event_t* e) {
    const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e));
    if (g)
        drag(g->type, g->value);
}

void kel_trigger_line::drag(int kind, int pixels) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int r = t->is_multi_source_type() ? row : 0;
    const int s = t->get_trigger_src(0, r);
    t->set_trigger_level_select(0, (uint8_t)level_index, true);
    t->set_trigger_src_select((uint8_t)r, true);
    if (kind != 7 && kind != 8)
        return;
    float units = 0;
    // Until the window tells the line its height there is no pixel scale to drag by.
    if (!drag_units(pixels, win_h, kLevelUnitsPerArea, &units))
        return;
    if (level_index == 0)
        t->adjust_position(s, r, -(int)units);
    else
        t->adjust_position1(s, r, -(int)units);
    printf("offset=%f\r\n", (double)units);
}

// -------------------------------------------------------------------------- decode line
// A decode line shows a threshold of the analog channel that feeds line `line_index` of the
// bus being edited ("active_bus_id"); level 1 only for buses with two thresholds. Digital
// sources have no threshold on the screen, so their lines stay hidden.

kel_decode_line::kel_decode_line(kel_obj* parent, int line, int level)
    : kel_img(parent, (kDir + "trigger_line.png").c_str()), line_index(line), level_index(level) {
    if (obj)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    add_event(get_event_update(), this, &kel_decode_line::on_update);
    add_event(get_event_gesture(), this, &kel_decode_line::cb_pressing);
    if (DecodeControl* d = DecodeControl::instance()) {
        d->bind_active_bus_id(this);
        for (int i = 0; i < DECODE_ENTRY_COUNT; i++)
            d->bind_decode_src(i, this);
        for (int b = 0; b < DECODE_BUS_COUNT; b++)
            d->bind_decode_type(b, this);
        for (int ch = 0; ch < DECODE_CHANNEL_COUNT; ch++)
            d->bind_decode_level(ch, this);
    }
    for (int ch = 0; ch < 4; ch++)
        if (YModel* m = model_of(ch))
            m->bind_position(this);
    if (const int s = source(); s >= 0)
        prev_level = cur_level = DecodeControl::instance()->get_decode_level(s, level_index);
    update();
    set_hidden(true);
    start_hider(g_decode_hider, "decode_line_hid_thread", hide_stale_decode_lines);
    decode_lines().push_back(this);
}

kel_decode_line::~kel_decode_line() {
    auto& v = decode_lines();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_decode_line::set_geometry(uint16_t height, uint16_t middle, uint16_t width) {
    if (height == win_h && middle == middle_y && width == line_w)
        return;
    win_h = height;
    middle_y = middle;
    line_w = width;
    update();
    // A line still shown when the window changes size (a pane docks beside or below it while
    // the line shows a level change) goes with the view, at the level it shows, until its time
    // is up: left as it was placed, it reaches past a narrower view or lies outside a lower one.
    // A hidden line is placed anew when its threshold next moves.
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        fit();
}

int kel_decode_line::source() const {
    DecodeControl* d = DecodeControl::instance();
    if (!d)
        return -1;
    const int bus = d->get_active_bus_id();
    if (line_index >= d->get_line_count(bus) || (level_index == 1 && !d->is_dual_threshold(bus)))
        return -1;
    const int s = d->get_decode_src(bus, line_index);
    return s <= DECODE_SRC_LAST_ANALOG ? s : -1;
}

void kel_decode_line::update() {
    const int s = source();
    DecodeControl* d = DecodeControl::instance();
    if (s < 0 || !d) {
        set_hidden(true);
        return;
    }
    // The line shows a threshold change only: a new position or bus with the same threshold
    // leaves it where and as it is (a new geometry too, but for a shown line: set_geometry).
    const int16_t t = d->get_decode_level(s, level_index);
    if (t == prev_level)
        return;
    YModel* m = model_of(s);
    cur_level = m && m->get_invert() ? (int16_t)-t : t;
    const std::string pic = "trigger_line" + std::to_string(s + 1) + (level_index == 1 ? "_real.png" : ".png");
    if (pic != line_pic)
        set_src((kDir + pic).c_str());
    line_pic = pic;
    fit();
    prev_level = t;
    set_hidden(false);
    last_update = osc::mono_ms();
    move_foreground();
}

void kel_decode_line::fit() {
    const int s = source();
    if (s < 0)
        return;
    YModel* m = model_of(s);
    const int c = m ? m->get_position() : 0;
    set_pos(3, place_level_line(-cur_level - c, win_h, middle_y, get_height(), 0).line_y);
    set_img_width((int16_t)line_w);
}

void kel_decode_line::cb_pressing(kas_event_t* e) {
    const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e));
    if (g)
        drag(g->type, g->value);
}

void kel_decode_line::drag(int kind, int pixels) {
    const int s = source();
    DecodeControl* d = DecodeControl::instance();
    if (s < 0 || !d || (kind != 7 && kind != 8))
        return;
    // A fine drag: the threshold moves by a twentieth of the finger's travel.
    float units = 0;
    if (!drag_units(pixels, win_h, kDecodeDragUnitsPerArea, &units))
        return;
    d->adjust_position(s, level_index, -(int)units);
    printf("offset=%f\r\n", (double)units);
}
