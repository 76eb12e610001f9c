#include "ui/10_3_inch/toolbar/kel_toolbar_edit_win.h"

#include "ui/10_3_inch/toolbar/app_table.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"
#include "data/lvgl_interface/kel_style.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_control.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr std::size_t kMaxApps = 4;
constexpr uint32_t kSlideMs = 200;
constexpr int kSnapMax = 44;
kel_toolbar_edit_win* g_editor = nullptr;

// The selected ids become the stored list, slot by slot.
void store_selection() {
    kel_toolbar_control& c = kel_toolbar_control::instance();
    c.clear_app_ids();
    const auto& sel = id_vec_sel();
    for (std::size_t j = 0; j < sel.size(); ++j)
        c.set_app_id(static_cast<int>(j), sel[j], true);
}

void heading(kel_obj* parent, const char* text, int16_t y) {
    auto* l = new kel_label(parent, 16, text);
    l->set_pos(10, y);
    l->update_layout();
    auto* line = new kel_line(parent);
    line->set_points2(0, 0, 500, 0);
    kel_style(line, 0).set_prop_color(LV_STYLE_LINE_COLOR, 0xFF8080FF);
    kel_style(line, 0).set_prop_num(LV_STYLE_LINE_WIDTH, 2);
    line->set_pos(10, static_cast<int16_t>(l->get_y() + l->get_height()));
}
} // namespace

std::vector<kel_toolbar_edit_btn*>& edit_btns() {
    static std::vector<kel_toolbar_edit_btn*> v;
    return v;
}
std::vector<kel_toolbar_edit_btn*>& row_btns() {
    static std::vector<kel_toolbar_edit_btn*> v;
    return v;
}
std::vector<std::uint8_t>& id_vec_sel() {
    static std::vector<std::uint8_t> v;
    return v;
}
std::vector<int16_t>& slot_x() {
    static std::vector<int16_t> v;
    return v;
}

// ---------------------------------------------------------------------------- row buttons

kel_toolbar_edit_btn::kel_toolbar_edit_btn(kel_obj* parent, int id) : kel_app_btn(parent, id, app_img_off[id]) {
    add_caption();
    add_event(LV_EVENT_PRESSED, this, &kel_toolbar_edit_btn::cb_pressed);
    add_event(LV_EVENT_PRESSING, this, &kel_toolbar_edit_btn::cb_pressing);
    add_event(LV_EVENT_RELEASED, this, &kel_toolbar_edit_btn::cb_released);
    add_event(LV_EVENT_DELETE, this, &kel_toolbar_edit_btn::cb_delete);
}

namespace {
lv_point_t pointer() {
    lv_point_t p{0, 0};
    if (lv_indev_t* d = lv_indev_get_act())
        lv_indev_get_point(d, &p);
    return p;
}
} // namespace

void kel_toolbar_edit_btn::cb_pressed(kas_event_t*) {
    const lv_point_t p = pointer();
    last_y = press_y = static_cast<int16_t>(p.y);
    press_at(static_cast<int16_t>(p.x));
}

void kel_toolbar_edit_btn::cb_pressing(kas_event_t*) {
    const lv_point_t p = pointer();
    drag_to(static_cast<int16_t>(p.x));
    last_y = static_cast<int16_t>(p.y);
}

void kel_toolbar_edit_btn::press_at(int16_t x) {
    last_x = press_x = x;
    auto& slots = slot_x();
    slots.clear();
    for (auto* b : row_btns())
        slots.push_back(b->get_x());
}

void kel_toolbar_edit_btn::drag_to(int16_t px) {
    move_foreground();
    auto& rows = row_btns();
    kel_obj* parent = get_parent_obj();
    int nx = get_x() + (px - last_x);
    const int max_x = parent ? parent->get_width() - get_width() : nx;
    nx = std::max(0, std::min(nx, max_x));
    set_x(static_cast<int16_t>(nx));
    const int m = std::min(std::abs(px - last_x) / 2 + 20, kSnapMax);
    last_x = px;

    const auto self = std::find(rows.begin(), rows.end(), this);
    if (self == rows.end())
        return;
    const std::size_t me = static_cast<std::size_t>(self - rows.begin());
    std::size_t near = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i != me && std::abs(rows[i]->get_x() - nx) <= m) {
            near = i;
            break;
        }
    if (near == rows.size() || near >= slot_x().size())
        return;
    const int16_t s = slot_x()[near];
    std::size_t resting = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i != me && rows[i]->get_x() == s) {
            resting = i;
            break;
        }
    if (resting == rows.size())
        return;
    std::swap(rows[me], rows[resting]);
    auto& tools = toolbar_btns();
    if (me < tools.size() && resting < tools.size())
        std::swap(tools[me], tools[resting]);
    auto& sel = id_vec_sel();
    if (me < sel.size() && resting < sel.size())
        std::swap(sel[me], sel[resting]);
    kel_toolbar_control& c = kel_toolbar_control::instance();
    c.clear_app_ids();
    for (std::size_t l = 0; l < sel.size(); ++l) {
        c.set_app_id(static_cast<int>(l), sel[l], true);
        std::printf("kel_toolbar_edit_btn::id_vec_sel[%d]=%d\r\n", static_cast<int>(l), sel[l]);
    }
    for (std::size_t l = 0; l < rows.size(); ++l)
        if (rows[l] != this)
            rows[l]->animate_x(edit_row_x(static_cast<int>(l)), kSlideMs);
    // The toolbar's own spacing, so the buttons land where the next layout puts them.
    for (std::size_t l = 0; l < tools.size(); ++l)
        tools[l]->animate_x(toolbar_slot_x(static_cast<int>(l)), kSlideMs);
    press_x = px;
}

void kel_toolbar_edit_btn::release() {
    auto& rows = row_btns();
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->set_x(edit_row_x(static_cast<int>(i)));
}

void kel_toolbar_edit_btn::cb_delete(kas_event_t*) {
    auto& v = edit_btns();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    auto& r = row_btns();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// ---------------------------------------------------------------------------- window

kel_toolbar_edit_win* kel_toolbar_edit_win::open_instance() { return g_editor; }

kel_toolbar_edit_win* kel_toolbar_edit_win::new_del_instance(kel_obj* parent) {
    if (g_editor) {
        g_editor->close();
        g_editor = nullptr;
        return nullptr;
    }
    g_editor = new kel_toolbar_edit_win(parent);
    return g_editor;
}

kel_toolbar_edit_win::kel_toolbar_edit_win(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "EDIT_TOOLBAR", true, true, true) {
    set_hidden(true);
    set_size(610, 440);
    center();
    edit_btns().clear();
    row_btns().clear();
    heading(background, row_text(0), 10);
    heading(background, row_text(1), 140);
    for (int id = 0; id < kAppCount; ++id)
        add_app(id);
    clear_btn = new kel_btn(background);
    clear_btn->set_text(row_text(2));
    default_btn = new kel_btn(background);
    default_btn->set_text(row_text(3));
    if (clear_btn->obj && default_btn->obj) {
        lv_obj_align(clear_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -100, -10);
        lv_obj_align(default_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -10, -10);
    }
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_toolbar_edit_win::cb_clear_click);
    default_btn->add_event(LV_EVENT_CLICKED, this, &kel_toolbar_edit_win::cb_default_click);
    refresh_row();
    refresh_checks();
    set_hidden(false);
    enable_title_drag();
    set_exclude(5, false);
    set_outside_close(true);
}

kel_toolbar_edit_win::~kel_toolbar_edit_win() {
    if (g_editor == this)
        g_editor = nullptr;
}

void kel_toolbar_edit_win::on_delete(kas_event_t* e) {
    if (g_editor == this)
        g_editor = nullptr;
    kel_window::on_delete(e);
}

void kel_toolbar_edit_win::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("APP");
}

void kel_toolbar_edit_win::add_app(int id) {
    const int n = static_cast<int>(grid_btns.size());
    auto* g = new kel_app_btn(background, id, app_img_off[id]);
    g->make_checkable(app_img_on[id]);
    g->add_caption();
    const int16_t x = static_cast<int16_t>((n % 9) * 64 + 10), y = static_cast<int16_t>((n / 9) * 80 + 160);
    g->set_pos(x, y);
    g->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_toolbar_edit_win::on_app_toggle);
    DEBUG_PRINT("x=%d,y=%d\n", x, y);
    grid_btns.push_back(g);
    edit_btns().push_back(new kel_toolbar_edit_btn(background, id));
}

void kel_toolbar_edit_win::refresh_row() {
    auto& rows = row_btns();
    auto& sel = id_vec_sel();
    rows.clear();
    sel.clear();
    kel_toolbar_control& c = kel_toolbar_control::instance();
    auto& edits = edit_btns();
    for (int slot = 0; slot < kToolbarSlots; ++slot) {
        const std::uint8_t id = c.get_app_id(slot);
        if (id == kEmptySlot || id >= kAppCount || id >= edits.size())
            continue;
        rows.push_back(edits[id]);
        sel.push_back(id);
    }
    for (auto* b : edits)
        b->set_hidden(true);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        rows[j]->set_hidden(false);
        rows[j]->set_pos(edit_row_x(static_cast<int>(j)), 40);
    }
}

void kel_toolbar_edit_win::refresh_checks() {
    for (auto* g : grid_btns)
        g->set_checked(false);
    kel_toolbar_control& c = kel_toolbar_control::instance();
    for (int slot = 0; slot < kToolbarSlots; ++slot) {
        const std::uint8_t id = c.get_app_id(slot);
        if (id < grid_btns.size())
            grid_btns[id]->set_checked(true);
    }
}

void kel_toolbar_edit_win::on_app_toggle(kas_event_t* e) {
    lv_obj_t* t = kas_event_get_current_target(e);
    auto it = std::find_if(grid_btns.begin(), grid_btns.end(), [t](kel_app_btn* g) { return g->obj == t; });
    if (it == grid_btns.end())
        return;
    const auto id = static_cast<std::uint8_t>((*it)->app_id);
    auto& sel = id_vec_sel();
    if ((*it)->is_checked()) {
        if (sel.size() < kMaxApps)
            sel.push_back(id);
    } else if (auto f = std::find(sel.begin(), sel.end(), id); f != sel.end()) {
        sel.erase(f);
    }
    store_selection();
    kel_toolbar_notify();
    refresh_row();
    refresh_checks();
}

void kel_toolbar_edit_win::cb_clear_click(kas_event_t*) {
    DEBUG_PRINT("cb_clear_click\n");
    kel_toolbar_control::instance().clear_app_ids();
    kel_toolbar_notify();
    refresh_row();
    refresh_checks();
}

void kel_toolbar_edit_win::cb_default_click(kas_event_t*) {
    DEBUG_PRINT("cb_default_click\n");
    kel_toolbar_control& c = kel_toolbar_control::instance();
    c.clear_app_ids();
    for (std::size_t k = 0; k < app_default_list.size(); ++k)
        c.set_app_id(static_cast<int>(k), app_default_list[k], true);
    kel_toolbar_notify();
    refresh_row();
    refresh_checks();
}
