#include "widgets/kel_window.h"

#include <algorithm>

#include "widgets/floating_windows.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_window.h"
#include "widgets/kel_full_window.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"
#include "base/named_lock.h"
#include "data/language/utility_basic_control.h"
#include "usr_lib/window_services.h"

namespace {
lv_point_t drag_point; // shared by all windows: one drag at a time
int16_t work_first = 0, work_last = -1; // the rows between the bars; none set: the whole screen
const char* const kWithoutMenu = "without menu";
const char* const kMenuError = "menu error";
constexpr int kWindowScreenWidth = 1024, kWindowScreenHeight = 600;
} // namespace

std::vector<kel_window*>& window_vec() {
    static std::vector<kel_window*> v;
    return v;
}

kel_window::kel_window(kel_obj* parent, int16_t title_height) : kel_widget(parent) {
    has_title = title_height > 0;
    kel_window::create(parent, title_height);
}

kel_window::kel_window(kel_obj* parent, int16_t title_height, int16_t w, int16_t h) : kel_widget(parent) {
    has_title = title_height > 0;
    width = w;
    height = h;
    kel_window::create(parent, title_height);
}

kel_window::kel_window(kel_obj* parent, int16_t title_height, const char* name, bool title, bool close, bool help)
    : kel_widget(parent) {
    has_title = title;
    has_close = close;
    menu_name = name;
    kel_window::create(parent, title_height);
    if (name)
        load_texts();
    if (has_title) {
        set_title(texts && texts->table ? texts->table->title : nullptr);
        if (close)
            add_close_btn();
        if (help)
            add_help_btn();
    }
}

kel_window::~kel_window() {
    free_texts();
    auto& v = window_vec();
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end())
        v.erase(it);
}

void kel_window::load_texts() {
    free_texts();
    texts = new window_texts;
    texts->table = new menu_text;
    texts->loader = new kel_language_win;
    std::lock_guard<std::mutex> l(menu_text_mtx);
    texts->loader->load_menu_str(menu_name, texts->table);
}

void kel_window::free_texts() {
    if (!texts)
        return;
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        delete texts->table;
    }
    delete texts->loader;
    delete texts;
    texts = nullptr;
}

void kel_window::create(kel_obj*, int16_t title_height) {
    if (!obj)
        return;
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    set_flex_column();
    if (has_title) {
        title_bar = new kel_img(this, kWinTitlePic);
        title_bar->kel_obj::set_size(LV_PCT(100), title_height);
        title_bar->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    }
    background = new kel_img(this, kWinBgPic);
    background->set_width(LV_PCT(100));
    // The transparency setting lets the waveform show through a window, not the windows and
    // lists under it (an event list behind the decode window).
    if (background->obj)
        lv_obj_set_style_blend_mode(background->obj, LV_BLEND_MODE_REPLACE, 0);
    if (get_display_window_services().bind_win_opa)
        get_display_window_services().bind_win_opa(background);
    background->add_event(get_event_update(), this, &kel_window::on_bg_update);
    background->bind_scroll();
    exclude_level = 255;
    coexist = false;
    window_vec().push_back(this);
    update();
}

void kel_window::on_bg_update(kas_event_t*) { update(); }

void kel_window::set_size(int16_t w, int16_t h) {
    width = w;
    height = h;
    if (!obj)
        return;
    kel_obj::set_size(w, h);
    if (has_title && title_bar) {
        title_bar->stretch(w, kWindowTitleHeight);
        h = (int16_t)(h - kWindowTitleHeight);
    }
    if (background && h > 0) {
        background->stretch(w, h);
        background->kel_obj::set_size(w, h);
    }
}

void set_window_work_rows(int16_t first, int16_t last) {
    work_first = first;
    work_last = last;
}

void kel_window::center() {
    kel_obj::center();
    if (!obj || lv_obj_get_parent(obj) != lv_scr_act() || work_last < work_first)
        return;
    lv_obj_update_layout(obj);
    const int16_t h = static_cast<int16_t>(lv_obj_get_height(obj));
    const int16_t rows = static_cast<int16_t>(work_last - work_first + 1);
    if (h <= rows)
        lv_obj_align(obj, LV_ALIGN_TOP_MID, 0, static_cast<int16_t>(work_first + (rows - h) / 2));
}

void kel_window::update() {
    if (!background)
        return;
    background->set_src(kWinBgPic);
    set_size(width, height);
    const uint8_t t = get_display_window_services().get_win_opa ? get_display_window_services().get_win_opa() : 0;
    if (background->data && background->data->valid()) {
        background->data->set_alpha((uint8_t)(255 - t));
        if (background->obj)
            lv_obj_invalidate(background->obj);
    }
}

void kel_window::update_language() {
    if (!texts)
        return;
    load_texts();
    if (has_title && !title_fixed)
        set_title(texts->table ? texts->table->title : nullptr);
}

void kel_window::on_title_update(kas_event_t*) { update_language(); }

kel_obj* kel_window::get_title_bar() { return title_bar ? static_cast<kel_obj*>(title_bar) : background; }

void kel_window::set_title(const char* text) {
    if (!title_label) {
        kel_obj* bar = get_title_bar();
        if (!bar)
            return;
        title_label = new kel_label(bar, 20, text);
        if (title_label->obj)
            lv_obj_align(title_label->obj, LV_ALIGN_LEFT_MID, 10, 0);
        utility_basic_control::instance().bind_language(title_label);
        title_label->add_event(get_event_update(), this, &kel_window::on_title_update);
        return;
    }
    if (text)
        title_label->set_text(text);
}

void kel_window::set_title_color(uint32_t rgb) {
    if (title_label)
        title_label->set_text_rgb(rgb);
}

kel_img* kel_window::title_button(const char* picture, int16_t x) {
    kel_obj* bar = get_title_bar();
    if (!bar)
        return nullptr;
    auto* b = new kel_img(bar, picture);
    if (b->obj) {
        lv_obj_add_flag(b->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        lv_obj_align(b->obj, LV_ALIGN_RIGHT_MID, x, 0);
    }
    kel_style(b, 0).set_prop_num(LV_STYLE_OPA, 255);
    return b;
}

void kel_window::add_close_btn() {
    has_close = true;
    close_btn = title_button(kWinClosePic, 0);
    if (close_btn)
        close_btn->add_event(LV_EVENT_CLICKED, this, &kel_window::on_close_click);
}

void kel_window::add_help_btn() {
    has_help = true;
    help_btn = title_button(kWinHelpPic, has_close ? -44 : 0);
    if (help_btn)
        help_btn->add_event(LV_EVENT_CLICKED, this, &kel_window::on_help_click);
}

void kel_window::add_setting_btn() {
    const int16_t x = (int16_t)(-88 + 44 * (has_close ? 0 : 1) + 44 * (has_help ? 0 : 1));
    kel_img* b = title_button(kWinSettingPic, x);
    if (b)
        b->add_event(LV_EVENT_CLICKED, this, &kel_window::on_setting_click);
}

void kel_window::on_close_click(kas_event_t*) {
    on_close();
    close();
}
void kel_window::on_help_click(kas_event_t*) { on_help(); }
void kel_window::on_setting_click(kas_event_t*) { on_setting(); }

void kel_window::hide_close_btn() {
    if (close_btn)
        close_btn->set_hidden(true);
}
void kel_window::hide_help_btn() {
    if (help_btn)
        help_btn->set_hidden(true);
}

void kel_window::set_exclude(uint8_t level, bool co) {
    exclude_level = level;
    coexist = co;
    const uint32_t code = get_event_exclude();
    // Copy: a window closed by the broadcast stays listed until its deferred destruction.
    std::vector<kel_window*> all = window_vec();
    for (kel_window* w : all)
        if (w != this && w->obj)
            lv_event_send(w->obj, (lv_event_code_t)code, this);
    add_event(code, this, &kel_window::on_exclude);
}

void kel_window::on_exclude(kas_event_t* e) {
    auto* sender = static_cast<kel_window*>(lv_event_get_param(e));
    if (!sender || sender == this)
        return;
    if (exclude_level < sender->exclude_level)
        close();
    else if (exclude_level == sender->exclude_level && !(coexist && sender->coexist))
        close();
}

void kel_window::enable_title_drag() {
    if (!title_bar)
        return;
    title_bar->add_event(LV_EVENT_PRESSED, this, &kel_window::drag_pressed);
    title_bar->add_event(LV_EVENT_PRESSING, this, &kel_window::drag_pressing);
    title_bar->add_event(LV_EVENT_RELEASED, this, &kel_window::drag_released);
}

void kel_window::drag_pressed(kas_event_t*) {
    if (lv_indev_t* in = lv_indev_get_act())
        lv_indev_get_point(in, &drag_point);
    dragging = true;
}

void kel_window::drag_pressing(kas_event_t*) {
    lv_indev_t* in = lv_indev_get_act();
    if (!in || !obj)
        return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    // The window stays on the screen, so that a drag cannot hide its title (and its close
    // button) past an edge: the move stops at the edge it would pass. Held to where the last
    // step put it: the pointer's steps may come before that move has been laid out.
    lv_obj_update_layout(obj);
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    auto keep_on = [](int delta, int lo, int hi, int size) {
        if (hi - lo + 1 > size)
            return delta;
        return std::clamp(delta, -lo, size - 1 - hi);
    };
    const int dx = keep_on(p.x - drag_point.x, a.x1, a.x2, kWindowScreenWidth);
    const int dy = keep_on(p.y - drag_point.y, a.y1, a.y2, kWindowScreenHeight);
    place_at(get_x() + dx, get_y() + dy);
    drag_point = p;
}

void kel_window::drag_released(kas_event_t*) { dragging = false; }

void kel_window::keep_on_screen() {
    if (!obj)
        return;
    // The size as set, not as laid out: a window resized by a size-changed event of its content,
    // in the middle of a layout pass, has its new size in its coordinates only after the pass.
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    // The shift that brings the span from lo, long n, into 0..size-1, or when it is longer
    // than that, its start to 0.
    auto back_on = [](int lo, int n, int size) {
        if (lo < 0)
            return -lo;
        if (lo + n > size)
            return std::max(size - lo - n, -lo);
        return 0;
    };
    const int dx = back_on(a.x1, width, kWindowScreenWidth);
    const int dy = back_on(a.y1, height, kWindowScreenHeight);
    if (dx == 0 && dy == 0)
        return;
    place_at(get_x() + dx, get_y() + dy);
    lv_obj_update_layout(obj);
}

void kel_window::place_at(int x, int y) {
    // Kept as the window's own position from its parent's top left, whatever it was aligned to
    // when it opened (a centred window's offsets count from the centre): the next layout leaves
    // it where it was put.
    lv_obj_align(obj, LV_ALIGN_TOP_LEFT, (lv_coord_t)x, (lv_coord_t)y);
}

const char* kel_window::row_text(int row) const {
    if (!texts || !texts->table || row < 0 || row >= (int)texts->table->rows.size() || !texts->table->rows[row]->label)
        return kWithoutMenu;
    return texts->table->rows[row]->label;
}

int kel_window::fill_options(int row) {
    if (!texts || !texts->table || row < 0 || row >= (int)texts->table->rows.size() ||
        texts->table->rows[row]->items.empty()) {
        option_texts[0] = kMenuError;
        option_texts[1] = kMenuError;
        return 2;
    }
    const auto& items = texts->table->rows[row]->items;
    int n = (int)std::min<size_t>(items.size(), 50);
    for (int i = 0; i < n; i++)
        option_texts[i] = items[i];
    return n;
}

void window_press_dispatch(uint16_t x, uint16_t y) {
    if (get_drop_list_services().press_in_drop_list && get_drop_list_services().press_in_drop_list(x, y))
        return;
    std::vector<kel_window*> all = window_vec();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        kel_window* w = *it;
        if (!w->obj || w->is_pending_destroy() || w->is_dragging())
            continue;
        lv_area_t a;
        lv_obj_get_coords(w->obj, &a);
        if (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2)
            break;
        if (w->notify_outside)
            w->on_press_outside();
        if (w->outside_close && y >= 44 && y <= 508) {
            w->on_outside_close();
            w->close();
        }
    }
}

namespace {
void refresh_displays_now() {
    for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        lv_refr_now(d);
}
} // namespace

std::function<void()> hide_floating_windows() {
    named_lock<timed_recursive_mutex> lk(mtx_lvgl, "mtx_lvgl", "hide_floating_windows");
    std::vector<kel_window*> hidden;
    for (kel_window* w : window_vec()) {
        if (!w->obj || w->is_pending_destroy() || lv_obj_has_flag(w->obj, LV_OBJ_FLAG_HIDDEN) ||
            dynamic_cast<kel_dock_window*>(w))
            continue;
        if (auto* full = dynamic_cast<kel_full_window*>(w); full && full->dock_state != 0)
            continue; // docked beside the waveform: part of the layout
        w->set_hidden(true);
        hidden.push_back(w);
    }
    if (!hidden.empty())
        refresh_displays_now();
    return [hidden] {
        named_lock<timed_recursive_mutex> relock(mtx_lvgl, "mtx_lvgl", "hide_floating_windows");
        const std::vector<kel_window*>& live = window_vec();
        for (kel_window* w : hidden)
            // A window closed in between is gone: only the live ones come back.
            if (std::find(live.begin(), live.end(), w) != live.end() && w->obj)
                w->set_hidden(false);
    };
}
