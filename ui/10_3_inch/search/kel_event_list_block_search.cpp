#include "ui/10_3_inch/search/kel_event_list_block_search.h"

#include "core/hardware/DeferredActions.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/language/kel_language_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/search/kel_search_control.h"
#include "ui/10_3_inch/search/kel_search_expand_list.h"
#include "ui/10_3_inch/search/kel_search_set_view.h"
#include "widgets/kel_table_cell.h"
#include "widgets/kel_table_slider.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "data/language/utility_basic_control.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr const char* kSection = "SEARCH_EVENT_LIST";
constexpr const char* kMenuError = "menu error";
constexpr int kTitleRoom = 130;
constexpr int kSliderRoom = 42, kColumnsRoom = 46;
constexpr std::uint32_t kKeyPrev = KAE_KEY_KNOB_A_LEFT, kKeyNext = KAE_KEY_KNOB_A_RIGHT,
                        kKeyGo = KAE_KEY_KNOB_A_PRESS;
constexpr int kDragUp = 7, kDragDown = 8;

kel_search_control* control() { return kel_search_control::instance(); }

std::vector<std::string> items_of(const menu_text& section, std::size_t entry) {
    std::vector<std::string> out;
    if (entry < section.rows.size() && section.rows[entry])
        for (const char* i : section.rows[entry]->items)
            out.emplace_back(i ? i : "");
    if (out.empty())
        out = {kMenuError, kMenuError};
    return out;
}

std::int16_t pointer_y() {
    lv_point_t p{};
    if (lv_indev_t* in = lv_indev_get_act())
        lv_indev_get_point(in, &p);
    return static_cast<std::int16_t>(p.y);
}
} // namespace

kel_event_list_block_search::kel_event_list_block_search() : kel_dock_window(kSection) {
    set_title_fixed(true);
    set_title("");
    add_setting_btn();
    if (obj) {
        lv_group_add_obj(kel_input_group(), obj);
        lv_group_focus_obj(obj);
    }
    load_texts();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    count_label = new kel_label(title_bar ? static_cast<kel_obj*>(title_bar) : bg, 16, "");
    if (count_label->obj) {
        lv_label_set_long_mode(count_label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_align(count_label->obj, LV_ALIGN_LEFT_MID, 10, 0);
    }
    const std::uint16_t widths[2] = {100, 100};
    header = new kel_table_list(bg, widths, 2);
    header->set_pos(5, 5);
    for (std::uint16_t i = 0; i < 2; ++i)
        header->set_cell_text(i, column_titles[i]);
    header->update_layout();
    row_cont = new kel_widget(bg);
    row_cont->set_pos(5, header->get_y2());
    if (lv_obj_t* o = row_cont->obj) {
        lv_obj_set_flex_flow(o, LV_FLEX_FLOW_COLUMN);
        lv_obj_set_style_pad_all(o, 0, 0);
        lv_obj_set_style_pad_row(o, 0, 0);
        lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_width(o, 0, 0);
        lv_obj_set_size(o, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    }
    slider = new kel_table_slider(bg, kRow * 2);
    slider->set_pos(header->get_x2(), header->get_y());
    row_cont->add_event(get_event_gesture(), this, &kel_event_list_block_search::cb_move);
    slider->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_event_list_block_search::cb_slider);

    if (kel_search_control* c = control())
        c->bind_search_list(this);
    utility_basic_control::instance().bind_language(this);
    language = utility_basic_control::instance().get_language();
    add_event(get_event_update(), this, &kel_event_list_block_search::cb_update);
    add_event(LV_EVENT_KEY, this, &kel_event_list_block_search::cb_key);
    add_event(get_event_selected(), this, &kel_event_list_block_search::cb_selected);

    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
    layout_changed_handle();
}

kel_event_list_block_search::~kel_event_list_block_search() { update_pending.cancel(); }

void kel_event_list_block_search::on_setting() { kel_search_set_view::new_del_instance(gScreen()); }

void kel_event_list_block_search::on_help() {
    if (auto f = get_window_services().open_help)
        f("SEARCH");
}

void kel_event_list_block_search::load_texts() {
    menu_text section;
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        kel_language_win().load_menu_str(kSection, &section);
    }
    type_names = items_of(section, 0);
    column_titles = items_of(section, 1);
    column_titles.resize(2, kMenuError);
}

void kel_event_list_block_search::layout_changed_handle() {
    if (!background)
        return;
    background->update_layout();
    const int w = background->get_width();
    rows_shown = std::max(0, background->get_height() / kRow - 1);
    list_start = 0;
    list_end = rows_shown;
    slider->set_length(static_cast<std::uint16_t>((rows_shown + 1) * kRow));
    slider->set_pos(static_cast<std::int16_t>(w - kSliderRoom), header->get_y());
    const int h = (w - kColumnsRoom) / 2;
    for (std::uint16_t i = 0; i < 2; ++i)
        header->set_cell_width(static_cast<std::uint16_t>(std::max(1, h - 1)), i);
    if (kel_search_control* c = control())
        c->set_search_list(1, true);
}

void kel_event_list_block_search::list_update() {
    take_loaded();
    rebuild_rows();
    if (row_count < list_end && rows_shown < row_count) {
        list_start = row_count - rows_shown;
        list_end = row_count;
        rebuild_rows();
    }
    refresh_title();
}

void kel_event_list_block_search::take_loaded() {
    std::lock_guard<std::mutex> l(loaded_->mtx);
    for (auto& [target, copy] : loaded_->done)
        if (search_node n = target.lock()) {
            n->children = std::move(copy->children);
            n->events = std::move(copy->events);
        }
    loaded_->done.clear();
}

void kel_event_list_block_search::rebuild_rows() {
    for (kel_search_expand_list* r : rows)
        r->close();
    rows.clear();
    row_count = 0;
    walk = 0;
    const search_node root = search_total_list();
    bool grouped = false;
    if (root)
        for (const search_node& c : root->children)
            grouped = grouped || (c && c->more);
    if (root)
        walk_node(*root, grouped);
    const std::int32_t built = row_count;
    for (std::int32_t i = built; i < rows_shown; ++i)
        create_item(nullptr, grouped ? 1 : 0);
    double thumb = rows_shown < row_count && row_count > 0 ? static_cast<double>(rows_shown) / row_count : 1.0;
    thumb = std::clamp(thumb, 0.0, 1.0);
    const double scroll =
        rows_shown < row_count ? static_cast<double>(list_start) / (row_count - rows_shown) : 0.0;
    slider->set_thumb_ratio(thumb);
    slider->set_scroll_ratio(std::clamp(scroll, 0.0, 1.0));
    show_selected();
}

void kel_event_list_block_search::walk_node(const kas_search_list_t& node, bool grouped) {
    for (const search_node& c : node.children) {
        if (!c)
            continue;
        if (walk >= list_start && walk < list_end)
            create_item(c, grouped ? c->level : 0);
        ++walk;
        ++row_count;
        if (grouped && c->expanded)
            walk_node(*c, grouped);
    }
}

void kel_event_list_block_search::create_item(const search_node& node, int level) {
    if (!background || !row_cont)
        return;
    const int h = (background->get_width() - kColumnsRoom) / 2;
    const std::uint16_t widths[2] = {static_cast<std::uint16_t>(std::max(1, h - level * kRow - 1)),
                                     static_cast<std::uint16_t>(std::max(1, h - 1))};
    const bool fold = node && node->more;
    auto* row = new kel_search_expand_list(row_cont, widths, 2, level, fold, node && node->expanded);
    row->set_record(node);
    row->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_event_list_block_search::cb_row_fold);
    row->add_event(LV_EVENT_PRESSED, this, &kel_event_list_block_search::cb_row_press);
    row->add_event(LV_EVENT_CLICKED, this, &kel_event_list_block_search::cb_row_click);
    row->add_event(get_event_selected(), this, &kel_event_list_block_search::cb_row_selected);
    std::vector<std::string> texts(2);
    if (node && !node->events.empty()) {
        const search_record& first = node->events.front();
        if (node->more) {
            const std::int64_t m = static_cast<std::int64_t>(first.number) + node->count - 1;
            texts[0] = std::to_string(first.number) + "->" + std::to_string(m);
        } else {
            texts[0] = std::to_string(first.number);
            if (kel_search_control* c = control())
                texts[1] = c->get_event_time_text(first.start);
        }
    }
    row->set_row_texts(texts);
    row->row_index = static_cast<std::int32_t>(rows.size());
    rows.push_back(row);
}

void kel_event_list_block_search::show_selected() {
    const std::int32_t d = selected - list_start;
    if (selected != -1 && selected >= list_start && selected <= list_end && d < static_cast<std::int32_t>(rows.size()))
        rows[static_cast<std::size_t>(d)]->set_selected(true);
}

void kel_event_list_block_search::refresh_title() {
    set_title("");
    kel_search_control* c = control();
    const int t = c ? c->get_search_type() : 0;
    kel_obj* bar = get_title_bar();
    const int w = (bar ? bar->get_width() : 0) - kTitleRoom;
    const int lang = utility_basic_control::instance().get_language();
    if (lang != language) {
        load_texts();
        for (std::uint16_t i = 0; i < 2; ++i)
            header->set_cell_text(i, column_titles[i]);
        language = lang;
    }
    const std::uint32_t last = search_last_event_number(search_total_list());
    if (w < 1) {
        count_label->set_text("");
        return;
    }
    const char* name = t < static_cast<int>(type_names.size()) ? type_names[static_cast<std::size_t>(t)].c_str()
                                                                : kMenuError;
    char text[50];
    std::snprintf(text, sizeof text, "%s(%u)", name, last);
    count_label->set_text(text);
    count_label->set_width(static_cast<std::int16_t>(w));
}

void kel_event_list_block_search::event_key(std::uint32_t key) {
    switch (key) {
    case kKeyNext:
        if (selected < row_count - 1) {
            selected += 1;
            if (list_end < row_count && selected >= list_end) {
                list_start += 1;
                list_end = list_start + rows_shown;
                if (row_count < list_end) {
                    list_start = row_count - rows_shown;
                    list_end = row_count;
                }
            }
        }
        break;
    case kKeyPrev:
        if (selected >= 1) {
            selected -= 1;
            if (selected < list_start) {
                list_start -= 1;
                list_end = list_start + rows_shown;
            }
        }
        break;
    case kKeyGo: send_event(get_event_selected(), nullptr); return;
    default: return;
    }
    selected = std::clamp(selected, row_count > 0 ? 0 : -1, std::max(row_count - 1, 0));
    rebuild_rows();
    const std::int32_t d = selected - list_start;
    for (kel_search_expand_list* r : rows)
        r->set_selected(false);
    if (d >= 0 && d < rows_shown && d < static_cast<std::int32_t>(rows.size()))
        rows[static_cast<std::size_t>(d)]->set_selected(true);
}

void kel_event_list_block_search::slider_changed() {
    if (rows_shown >= row_count)
        return;
    switch (slider->get_value()) {
    case kel_table_slider::kTrack: {
        const auto s = static_cast<std::int32_t>((row_count - rows_shown) * slider->get_scroll_ratio());
        if (s == list_start)
            return;
        list_start = s;
        list_end = list_start + rows_shown;
        break;
    }
    case kel_table_slider::kDown:
        if (list_end < row_count) {
            ++list_start;
            ++list_end;
        }
        break;
    case kel_table_slider::kUp:
        if (list_start > 0) {
            --list_start;
            --list_end;
        }
        break;
    default: break;
    }
    rebuild_rows();
}

void kel_event_list_block_search::list_move(int py) {
    const std::int32_t old_start = list_start, old_end = list_end;
    const int move = py - touch_y;
    list_start = std::max(0, list_start - move / kRow);
    list_end = list_start + rows_shown;
    if (list_end >= row_count) {
        // Fewer events than rows keep the first one at the top.
        list_start = std::max(0, row_count - rows_shown);
        list_end = list_start + rows_shown;
    }
    if (list_start != old_start || list_end != old_end)
        rebuild_rows();
}

void kel_event_list_block_search::row_pressed(kel_search_expand_list*, int py) {
    if (obj)
        lv_group_focus_obj(obj);
    touch_y = static_cast<std::int16_t>(py);
}

void kel_event_list_block_search::row_clicked(kel_search_expand_list* row) {
    if (obj)
        lv_group_focus_obj(obj);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool me = rows[i] == row;
        rows[i]->set_selected(me);
        if (me)
            selected = static_cast<std::int32_t>(i) + list_start;
    }
}

void kel_event_list_block_search::row_folded(kel_search_expand_list* row) {
    const search_node& node = row ? row->record() : search_node();
    if (node && node->expanded && node->children.empty()) {
        const bool asked = std::any_of(requested_.begin(), requested_.end(),
                                       [&](const std::weak_ptr<kas_search_list_t>& w) { return w.lock() == node; });
        auto read = get_search_ui_links().read_node;
        if (!asked && read) {
            requested_.push_back(node);
            // The acquisition thread reads into a copy; the rows take it in when it reports.
            auto copy = std::make_shared<kas_search_list_t>();
            copy->more = node->more;
            copy->level = node->level;
            copy->interval = node->interval;
            copy->start = node->start;
            copy->end = node->end;
            copy->count = node->count;
            copy->events = node->events;
            std::weak_ptr<kas_search_list_t> target = node;
            std::shared_ptr<loaded> box = loaded_;
            if (post_deferred_action(
                    [read, copy, target, box] {
                        read(*copy);
                        {
                            std::lock_guard<std::mutex> l(box->mtx);
                            box->done.emplace_back(target, copy);
                        }
                        if (kel_search_control* c = control())
                            c->set_search_list(1, true);
                    },
                    "search_list_open_group"))
                ++reads_posted;
            else
                requested_.pop_back();
        }
    }
    rebuild_rows();
}

void kel_event_list_block_search::go_to_event() {
    const std::int32_t d = selected - list_start;
    if (d < 0 || d >= rows_shown || d >= static_cast<std::int32_t>(rows.size()))
        return;
    const search_node& node = rows[static_cast<std::size_t>(d)]->record();
    if (!node || node->events.empty())
        return;
    const std::int32_t start = node->events.front().start;
    // Centring moves the time base and zoom: the acquisition thread's work.
    post_deferred_action(
        [start] {
            if (kel_search_control* c = control())
                c->set_mark_center(start);
            if (search_mark* m = search_mark::get_instance())
                m->set_current_event(start);
        },
        "search_set_mark_center");
}

void kel_event_list_block_search::cb_key(kas_event_t* e) { event_key(lv_event_get_key(e)); }

void kel_event_list_block_search::cb_move(kas_event_t* e) {
    const int kind = gesture_kind(e);
    if (kind == kDragUp || kind == kDragDown)
        list_move(pointer_y());
}

namespace {
template <class T>
T* row_of(kas_event_t* e, const std::vector<T*>& rows) {
    lv_obj_t* t = e ? lv_event_get_current_target(e) : nullptr;
    for (T* r : rows)
        if (r->obj == t)
            return r;
    return nullptr;
}
} // namespace

void kel_event_list_block_search::cb_row_press(kas_event_t* e) { row_pressed(row_of(e, rows), pointer_y()); }

void kel_event_list_block_search::cb_row_click(kas_event_t* e) {
    if (kel_search_expand_list* r = row_of(e, rows))
        row_clicked(r);
}

void kel_event_list_block_search::cb_row_fold(kas_event_t* e) { row_folded(row_of(e, rows)); }

void kel_event_list_block_search::cb_row_selected(kas_event_t* e) {
    // A tapped row is the chosen one whatever order its press events came in.
    if (kel_search_expand_list* r = row_of(e, rows))
        row_clicked(r);
    go_to_event();
}
