#include "ui/10_3_inch/search/kel_search_view.h"

#include "plugins/decode/DecodeControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "plugins/search/kel_search_control.h"
#include "ui/10_3_inch/search/kel_search_time_width.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

#include <array>
#include <cstring>

namespace {
constexpr std::int16_t kSourceWidth = 140;
constexpr unsigned char kDontCare = 2;
bool is_edge_text(const char* t) { return t && (t[0] == 'R' || t[0] == 'F'); }
} // namespace

void show_search_limits(limit_rule rule, int c, kel_obj* lower, kel_obj* upper) {
    auto show = [&](bool lo, bool up) {
        lower->set_hidden(!lo);
        upper->set_hidden(!up);
    };
    switch (c) {
    case 0: show(true, false); break;
    case 1: show(false, true); break;
    case 2: show(true, true); break;
    case 3:
        if (rule == limit_rule::delay)
            show(true, true);
        else if (rule == limit_rule::runt)
            show(false, false);
        break;
    default: break;
    }
}

kel_search_view::kel_search_view(kel_obj* parent, const char* section) : kel_trigger_conf_base(parent, section) {
    if (obj && get_width() > 0)
        view_w = get_width();
}

kel_search_view::~kel_search_view() = default;

kel_search_control* kel_search_view::control() { return kel_search_control::instance(); }

void kel_search_view::refresh_all() {
    for (auto& r : refreshers_)
        r();
}

kel_search_view::link& kel_search_view::make_link(kel_obj* widget, std::function<void()> changed,
                                                  std::function<void()> updated) {
    links_.push_back(std::make_unique<link>());
    link& l = *links_.back();
    l.changed = std::move(changed);
    l.updated = std::move(updated);
    if (l.changed)
        widget->add_event(LV_EVENT_VALUE_CHANGED, &l, &link::cb_changed);
    if (l.updated) {
        widget->add_event(get_event_update(), &l, &link::cb_updated);
        refreshers_.push_back(l.updated);
    }
    return l;
}

kel_img* kel_search_view::band(std::int16_t x, std::int16_t y) {
    auto* b = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    b->stretch_width(W() - 20);
    b->set_pos(x, y);
    return b;
}

void kel_search_view::fit_band(kel_img* b) {
    int bottom = 0;
    if (b->obj) {
        lv_obj_update_layout(b->obj);
        for (std::uint32_t i = 0; i < lv_obj_get_child_cnt(b->obj); ++i) {
            lv_obj_t* c = lv_obj_get_child(b->obj, static_cast<std::int32_t>(i));
            if (!lv_obj_has_flag(c, LV_OBJ_FLAG_HIDDEN))
                bottom = std::max<int>(bottom, lv_obj_get_y(c) + lv_obj_get_height(c));
        }
    }
    b->stretch(W() - 20, bottom + 10);
}

kel_decode_source* kel_search_view::source(kel_obj* parent, int entry, int line, bool digital, std::int16_t x,
                                           std::int16_t y) {
    auto* s = new kel_decode_source(parent, item_caption(entry), kSourceWidth, digital, line, false);
    s->set_pos(x, y);
    s->update_layout();
    sources.push_back(s);
    return s;
}

kel_decode_level* kel_search_view::level(kel_obj* parent, int entry, int line, int lvl, std::int16_t x,
                                         std::int16_t y) {
    auto* l = new kel_decode_level(parent, item_caption(entry), line, lvl);
    l->set_pos(x, y);
    l->update_layout();
    levels.push_back(l);
    return l;
}

kel_one_check_box* kel_search_view::choice(kel_obj* parent, int entry, bool check_look, std::int16_t width,
                                           std::int16_t x, std::int16_t y, std::function<int()> get,
                                           std::function<void(int)> set, std::function<void(kel_obj*)> bind,
                                           std::function<void()> after) {
    std::vector<const char*> items = item_options(entry);
    auto* b = new kel_one_check_box(parent, item_caption(entry), static_cast<int>(items.size()), items.data(), 0, 0);
    if (check_look)
        b->set_check_look(true);
    if (width > 0)
        b->set_btn_width(width);
    b->set_pos(x, y);
    b->update_layout();
    bind(b);
    make_link(
        b,
        [b, set, after] {
            if (b->get_selected() >= 0)
                set(b->get_selected());
            if (after)
                after();
        },
        [b, get, after] {
            b->set_selected(get());
            if (after)
                after();
        });
    return b;
}

kel_search_time_width* kel_search_view::time_box(kel_obj* parent, int entry, double factor, std::int16_t x,
                                                 std::int16_t y, std::function<std::uint64_t()> get,
                                                 std::function<void(std::uint64_t)> set,
                                                 std::function<void(kel_obj*)> bind) {
    auto* t = new kel_search_time_width(parent, item_caption(entry), factor);
    t->set_pos(x, y);
    t->update_layout();
    bind(t);
    link& l = make_link(
        t, [t, set] { set(static_cast<std::uint64_t>(t->get_time_width())); },
        [t, get] { t->set_time_width_update(static_cast<std::int64_t>(get())); });
    t->add_event(get_event_keyboard(), &l, &link::cb_changed);
    return t;
}

void kel_search_view::limit_boxes(int upper_entry, int lower_entry, double factor, std::int16_t x, std::int16_t y,
                                  const width_cell& cell) {
    upper = time_box(
        this, upper_entry, factor, x, y, [cell] { return cell.get(1); }, [cell](std::uint64_t v) { cell.set(1, v); },
        cell.bind);
    lower = time_box(
        this, lower_entry, factor, x, below(upper), [cell] { return cell.get(0); },
        [cell](std::uint64_t v) { cell.set(0, v); }, cell.bind);
}

kel_img* kel_search_view::picture(kel_obj* parent, std::int16_t x, std::int16_t y, const char* file) {
    graph = new kel_img(parent, file);
    graph->set_pos(x, y);
    return graph;
}

void kel_search_view::show_picture(kel_img* img, const std::vector<const char*>& files, int n) {
    if (!img || files.empty())
        return;
    // A value without a picture of its own shows the first one.
    if (n < 0 || n >= static_cast<int>(files.size()))
        n = 0;
    img->set_src(files[static_cast<std::size_t>(n)]);
}

// ------------------------------------------------------------------------------ code grid

void kel_search_view::code_grid(bool pattern, const char* const* keys, int key_count) {
    pattern_keys = pattern;
    grid.build(this, 20, 40);
    kel_search_control* c = control();
    if (c) {
        if (pattern)
            c->bind_search_digital_code(grid.buttons);
        else
            c->bind_search_duration_digital_code(grid.buttons);
    }
    if (DecodeControl* d = DecodeControl::instance())
        d->bind_decode_src(SEARCH_BUS, grid.buttons);
    make_link(
        grid.buttons, [this] { select_cell(grid.buttons->get_selected()); }, [this] { refresh_grid(); });
    keypad = new kel_matrix_btns(this, const_cast<const char**>(keys), static_cast<std::uint8_t>(key_count), 4, 4,
                                 false);
    keypad->set_pos(grid.buttons->get_x(), below(grid.buttons, 0));
    make_link(
        keypad,
        [this] {
            if (const char* k = keypad->get_selected_text())
                press_key(k);
        },
        nullptr);
}

void kel_search_view::select_cell(int cell) {
    if (cell < 0)
        return;
    if (DecodeControl* d = DecodeControl::instance())
        d->set_decode_src(SEARCH_BUS, 0, static_cast<std::uint8_t>(trigger_pattern_grid::source_of(cell)), true);
}

void kel_search_view::press_key(const char* key) {
    kel_search_control* c = control();
    const int b = grid.buttons ? grid.buttons->get_selected() : -1;
    if (!c || b < 0 || !key)
        return;
    // A pattern holds one edge at most.
    if (pattern_keys && is_edge_text(key))
        for (int i = 0; i < kPatternButtons; ++i)
            if (is_edge_text(grid.caption(i)))
                grid.buttons->add_text(i, "X");
    grid.buttons->add_text(b, key);
    const trigger_pattern code = grid.read();
    if (pattern_keys)
        c->set_search_digital_code(code.data(), SEARCH_CODE_BYTES, true);
    else
        c->set_search_duration_digital_code(code.data(), SEARCH_CODE_BYTES, true);
}

void kel_search_view::refresh_grid() {
    kel_search_control* c = control();
    if (!c || !grid.buttons)
        return;
    std::array<std::uint8_t, SEARCH_CODE_BYTES> code{};
    code.fill(kDontCare);
    if (pattern_keys)
        c->get_search_digital_code(code.data(), SEARCH_CODE_BYTES);
    else
        c->get_search_duration_digital_code(code.data(), SEARCH_CODE_BYTES);
    if (DecodeControl* d = DecodeControl::instance()) {
        const int s = d->get_decode_src(SEARCH_BUS, 0);
        if (s < kPatternSources)
            grid.buttons->set_selected(trigger_pattern_grid::button_of(s));
    }
    grid.show_digital(search_la_active());
    // Hidden channels keep their letters, so storing the grid keeps their bytes.
    for (int k = 0; k < kPatternSources; ++k)
        grid.show_symbol(k, code[static_cast<std::size_t>(k)]);
}
