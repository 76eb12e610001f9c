#include "widgets/kel_drop_btn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_list.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "toolkit/lvgl.h"
#include "widgets/kel_window.h"
#include "widgets/popup_registry.h"
#include "usr_lib/window_services.h"

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 600;
// The rows between the top bar (to y 45) and the bottom bar (from y 511): a list of a button
// above the bottom bar that would reach over it opens above the button when it fits there.
constexpr int kTopBarEnd = 45, kBottomBarTop = 511;
constexpr size_t kItemTextSize = 255;

struct custom_kind {
    int type;
    uint16_t unit;
};
// Keyboard kind of the custom item -> unit of its value; other kinds open no keyboard.
constexpr custom_kind kCustomKinds[] = {{0, 1}, {1, 2}, {2, 3}, {9, 27}};
constexpr int kKindTextOnly = 5;

const custom_kind* custom_kind_of(int type) {
    for (const custom_kind& k : kCustomKinds)
        if (k.type == type)
            return &k;
    return nullptr;
}

// The shown window whose object holds obj, or null.
const lv_obj_t* window_holding(const lv_obj_t* obj) {
    for (const lv_obj_t* o = obj; o; o = lv_obj_get_parent(o))
        for (kel_window* w : window_vec())
            if (w->obj == o && !w->has_flag(LV_OBJ_FLAG_HIDDEN))
                return o;
    return nullptr;
}

} // namespace

std::vector<kel_list*>& drop_list_vec() {
    static std::vector<kel_list*> v;
    return v;
}

std::vector<kel_drop_btn*>& drop_btn_vec() {
    static std::vector<kel_drop_btn*> v;
    return v;
}

kel_drop_btn::kel_drop_btn(kel_obj* parent, int n, const char* const* texts, uint16_t w, uint16_t per_column)
    : kel_btn(parent, widget_img_set("dropdown/dropdown_btn/off.png", "dropdown/dropdown_btn/off_hov.png",
                                     "dropdown/dropdown_btn/off_hov.png")),
      count(n < 0 ? 0 : n), width(w), items_per_column(per_column) {
    set_img_width((int16_t)width);
    for (int i = 0; i < count; i++)
        items.emplace_back(texts && texts[i] ? texts[i] : "");
    build();
    arrow->set_hidden(count < 2);
}

void kel_drop_btn::build() {
    arrow = new kel_img(this, (std::string(kWidgetPictures) + "dropdown/dropdown_btn/dir_down.png").c_str());
    arrow->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    lv_obj_align(arrow->obj, LV_ALIGN_RIGHT_MID, 0, 0);
    if (selected >= 0 && selected < count) {
        set_text(items[selected].c_str());
    } else {
        ERROR_HEADER();
        log_error("size = %d, select = %d\r\n", count, selected);
    }
    add_event(LV_EVENT_CLICKED, this, &kel_drop_btn::toggle_list);
}

bool kel_drop_btn::arrow_shown() { return arrow && !arrow->has_flag(LV_OBJ_FLAG_HIDDEN); }

void kel_drop_btn::on_delete(kas_event_t* e) {
    close_list();
    if (keyboard) {
        kel_soft_keyboard_unit* k = keyboard;
        keyboard = nullptr;
        k->close();
    }
    kel_btn::on_delete(e);
}

void kel_drop_btn::close_list() {
    if (list)
        list->close(); // its DELETE handler forgets it
    list = nullptr;
}

void kel_drop_btn::show_item(int i) {
    if (i >= 0 && i < (int)items.size())
        set_text(items[i].c_str());
}

void kel_drop_btn::set_items(const char* const* texts, int n) {
    items.clear();
    count = n < 0 ? 0 : n;
    for (int i = 0; i < count; i++)
        items.emplace_back(texts && texts[i] ? texts[i] : "");
    selected = 0;
    if (count == 0)
        selected = -1;
    else if (custom_index != 0)
        show_item(0);
    arrow->set_hidden(count < 2);
}

void kel_drop_btn::set_items(const std::vector<std::string>& texts) {
    items = texts;
    count = (int)items.size();
    // A selection past a shorter list would read beyond it.
    if (selected >= count)
        selected = count - 1;
    if (previous >= count)
        previous = count > 0 ? count - 1 : 0;
    close_list();
    arrow->set_hidden(count < 2);
}

void kel_drop_btn::set_selected(int i) {
    selected = i;
    if (i == -1 || i == custom_index)
        return;
    if (count <= 0) {
        selected = -1;
        return;
    }
    if (i < 0 || i >= count)
        selected = count - 1;
    show_item(selected);
}

const char* kel_drop_btn::get_btn_text() { return label && label->obj ? lv_label_get_text(label->obj) : ""; }

const char* kel_drop_btn::get_selected_text() {
    if (selected == -1 || selected >= (int)items.size())
        return get_btn_text();
    return items[selected].c_str();
}

const char* kel_drop_btn::get_text(int i) {
    if (i >= count) {
        DEBUG_PRINT("index out of range\r\n");
        return nullptr;
    }
    if (i < 0 || i >= (int)items.size())
        return nullptr;
    return items[i].c_str();
}

void kel_drop_btn::set_list_hidden(int i, bool on) {
    if (i >= count) {
        DEBUG_PRINT("index out of range\r\n");
        return;
    }
    auto it = std::find(hidden_ids.begin(), hidden_ids.end(), i);
    if (on && it == hidden_ids.end())
        hidden_ids.push_back(i);
    else if (!on && it != hidden_ids.end())
        hidden_ids.erase(it);
}

void kel_drop_btn::set_list_disabled(int i, bool on) {
    if (i >= count) {
        DEBUG_PRINT("index out of range\r\n");
        return;
    }
    auto it = std::find(disabled_ids.begin(), disabled_ids.end(), i);
    if (on && it == disabled_ids.end())
        disabled_ids.push_back(i);
    else if (!on && it != disabled_ids.end())
        disabled_ids.erase(it);
}

void kel_drop_btn::set_item_icon(int i, const char* path) {
    // Only existing items carry an icon.
    if (i >= 0 && i < count && path)
        icons[i] = path;
}

void kel_drop_btn::set_item_icons(int n, const char* const* paths) {
    for (int k = 0; k < n && paths; k++)
        set_item_icon(k, paths[k]);
}

void kel_drop_btn::set_list_custom(int i, const keyboard_limits* limits) {
    if (i >= count) {
        DEBUG_PRINT("index out of range\r\n");
        return;
    }
    if (!limits) {
        DEBUG_PRINT("para is null\r\n");
        return;
    }
    custom_index = i;
    custom_limits = *limits;
    if (const custom_kind* k = custom_kind_of(limits->type))
        custom_unit = k->unit;
}

void kel_drop_btn::set_value(double x) {
    Assistant a;
    a.set_value(x, (short)custom_unit, MULTIPLE_UNITY);
    char str[50];
    a.LogicValueToStr(str, sizeof str, 3, 6, true);
    DEBUG_PRINT("str =%s\r\n", str);
    set_text(str);
}

void kel_drop_btn::set_text_width(uint16_t w) {
    text_width = w;
    if (!label)
        set_text("");
    label->set_width((int16_t)w);
    lv_label_set_long_mode(label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    lv_obj_set_style_text_align(label->obj, LV_TEXT_ALIGN_CENTER, 0);
    label->center();
}

void kel_drop_btn::toggle_list(kas_event_t*) {
    if (list) {
        close_list();
        return;
    }
    std::vector<std::string> texts(items.size());
    std::vector<const char*> ptrs(items.size());
    for (size_t i = 0; i < items.size(); i++) {
        texts[i] = items[i].substr(0, kItemTextSize - 1);
        ptrs[i] = texts[i].c_str();
    }
    list = new kel_list(gScreen(), count, ptrs.data(), items_per_column);
    if (!list->obj) { // no items: nothing to show
        list->queue_destroy();
        list = nullptr;
        return;
    }
    drop_list_vec().push_back(list);
    drop_btn_vec().push_back(this);
    list->add_event(LV_EVENT_DELETE, this, &kel_drop_btn::on_list_deleted);
    list->set_item_width((int16_t)width);
    if (text_width)
        list->set_label_width((int16_t)text_width);
    for (const auto& [i, path] : icons)
        list->set_item_icon(i, path.c_str());
    std::printf("set_list_hidden, hidden_id.size() = %d\n", (int)hidden_ids.size());
    for (int i : hidden_ids)
        list->set_list_hidden(i, true);
    for (int i : disabled_ids)
        list->set_list_disabled(i, true);
    list->set_selected(selected);
    lv_obj_align_to(list->obj, obj, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
    list->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_drop_btn::on_list_choice);
    lv_obj_update_layout(list->obj);
    if (max_list_height && list->get_height() > max_list_height) {
        list->set_height((int16_t)max_list_height);
        list->add_flag(LV_OBJ_FLAG_SCROLLABLE);
        list->bind_scroll();
    }
    lv_obj_update_layout(list->obj);
    lv_area_t a;
    lv_obj_get_coords(list->obj, &a);
    const int right = a.x1 + lv_area_get_width(&a);
    const int bottom = a.y1 + lv_area_get_height(&a);
    int dx = 0;
    if (a.x1 < 0)
        dx = -a.x1;
    else if (right > kScreenWidth)
        dx = kScreenWidth - right;
    // Inside the window that holds the button, when the list is no wider than it: a list that
    // would run past the window's edge (the power-analysis Type list, two columns under a button
    // at the window's middle) moves back to end at it.
    if (const lv_obj_t* win = window_holding(obj); win && lv_area_get_width(&a) <= lv_area_get_width(&win->coords)) {
        if (right + dx > win->coords.x2 + 1)
            dx = win->coords.x2 + 1 - right;
        if (a.x1 + dx < win->coords.x1)
            dx = win->coords.x1 - a.x1;
    }
    lv_area_t b;
    lv_obj_get_coords(obj, &b);
    const bool over_bar = b.y2 < kBottomBarTop && bottom > kBottomBarTop &&
                          b.y1 - lv_area_get_height(&a) > kTopBarEnd;
    lv_obj_align_to(list->obj, obj, bottom > kScreenHeight || over_bar ? LV_ALIGN_OUT_TOP_LEFT : LV_ALIGN_OUT_BOTTOM_LEFT,
                    (lv_coord_t)dx, 0);
    // A long list (the sources with the digital channels on) may fit neither below nor above
    // the button: it then lies on the screen from its top edge down, scrolling when it is
    // taller than the screen, so that every item stays reachable.
    lv_obj_update_layout(list->obj);
    lv_obj_get_coords(list->obj, &a);
    if (a.y1 < 0) {
        if (lv_area_get_height(&a) > kScreenHeight) {
            list->set_height((int16_t)kScreenHeight);
            list->add_flag(LV_OBJ_FLAG_SCROLLABLE);
            list->bind_scroll();
        }
        lv_obj_set_y(list->obj, (lv_coord_t)(lv_obj_get_y(list->obj) - a.y1));
    }
}

void kel_drop_btn::on_list_deleted(kas_event_t*) {
    auto& lists = drop_list_vec();
    auto& btns = drop_btn_vec();
    auto l = std::find(lists.begin(), lists.end(), list);
    if (l != lists.end())
        lists.erase(l);
    list = nullptr;
    auto b = std::find(btns.begin(), btns.end(), this);
    if (b != btns.end())
        btns.erase(b);
}

void kel_drop_btn::on_list_choice(kas_event_t*) {
    if (!list)
        return;
    previous = selected;
    selected = list->get_selected();
    if (custom_index == -1 || custom_index != selected)
        show_item(selected);
    else
        open_keyboard();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    close_list();
}

void kel_drop_btn::open_keyboard() {
    if (keyboard || !custom_kind_of(custom_limits.type))
        return;
    keyboard = new kel_soft_keyboard_unit(gScreen(), custom_limits, result_buf, (uint8_t)result_buf_size,
                                          (int16_t)custom_unit);
    keyboard->center();
    keyboard->add_event(get_event_keyboard(), this, &kel_drop_btn::cb_keyboard_input);
    keyboard->add_event(LV_EVENT_DELETE, this, &kel_drop_btn::on_keyboard_deleted);
}

void kel_drop_btn::on_keyboard_deleted(kas_event_t*) { keyboard = nullptr; }

void kel_drop_btn::cb_keyboard_input(kas_event_t*) {
    if (custom_limits.type != kKindTextOnly) {
        Assistant a;
        a.set_value(0, (short)custom_unit, MULTIPLE_UNITY);
        custom_value = a.parse_value(result_buf, (int)std::strlen(result_buf));
        DEBUG_PRINT("key_value =%lf\r\n", custom_value);
        DEBUG_PRINT("result_buf =%s\r\n", result_buf);
        Assistant f;
        f.set_value(custom_value, (short)custom_unit, MULTIPLE_UNITY);
        char str[50];
        f.LogicValueToStr(str, sizeof str, 3, 7, true);
        DEBUG_PRINT("str =%s\r\n", str);
        set_text(str);
    }
    send_event(get_event_keyboard(), nullptr);
    set_selected(selected);
    if (keyboard) {
        kel_soft_keyboard_unit* k = keyboard;
        keyboard = nullptr;
        k->close();
    }
}

void close_drop_lists_at(int x, int y) {
    // Closing a list runs its button's DELETE handler, which edits both vectors (and an owner
    // may close another list then): walk a copy and skip lists no longer open.
    const std::vector<kel_list*> lists = drop_list_vec();
    const std::vector<kel_drop_btn*> btns = drop_btn_vec();
    for (size_t i = lists.size(); i-- > 0;) {
        kel_list* l = lists[i];
        const auto& open = drop_list_vec();
        if (std::find(open.begin(), open.end(), l) == open.end() || l->is_pending_destroy() || !l->obj)
            continue;
        kel_drop_btn* b = i < btns.size() ? btns[i] : nullptr;
        if (b && (b->is_pending_destroy() || !b->obj))
            b = nullptr;
        if (!press_strictly_inside(l, x, y) && !press_strictly_inside(b, x, y))
            l->close();
    }
}

bool press_in_drop_list(int x, int y) {
    for (kel_list* l : drop_list_vec())
        if (!l->is_pending_destroy() && press_strictly_inside(l, x, y))
            return true;
    return false;
}

drop_list_services drop_list_program_services() { return {.press_in_drop_list = press_in_drop_list}; }
