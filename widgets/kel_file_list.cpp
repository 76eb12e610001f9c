#include "widgets/kel_file_list.h"

#include <algorithm>

#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_file_list_cont.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_table_slider.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kFolderText = 1; // the type text of a folder entry
constexpr int kGestureDragUp = 7, kGestureDragDown = 8;
} // namespace

std::string& kel_file_list::last_path() {
    static std::string p;
    return p;
}

kel_file_list::kel_file_list(kel_obj* parent, const std::string& f, uint16_t w, uint32_t mask, bool t, bool ty, bool s)
    : kel_file_list_view(parent), width(w), type_mask(mask), show_time(t), show_type(ty), show_size(s), folder(f) {
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    set_size((int16_t)width, (int16_t)(rows * kRowPitch));
    bind_scroll();
    slider = new kel_table_slider(this, (uint16_t)(rows * kRowPitch));
    slider->set_pos((int16_t)(width - kRowPitch), 0);
    slider->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_list::cb_slider_changed);
    show_file(folder, type_mask);
}

bool kel_file_list::show_file(const std::string& f, uint32_t mask) {
    clear_rows();
    type_mask = mask;
    std::vector<FileEntry> old;
    const bool again = !last_path().empty() && f == last_path();
    if (again)
        old.swap(entries);
    entries.clear();
    FileSystem::load_file_list(f, entries, (int32_t)mask, UINT32_MAX);
    if (again) {
        // Marks survive a refresh of the same folder: each old entry passes its mark on once.
        for (FileEntry& e : entries) {
            auto it = std::find_if(old.begin(), old.end(), [&](const FileEntry& o) {
                return o.name == e.name && o.time == e.time && o.type == e.type && o.size == e.size;
            });
            if (it != old.end()) {
                e.mark = it->mark;
                old.erase(it);
            }
        }
    }
    DEBUG_PRINT("list.size() +++++++++++++=%ld, show_file_listpath +++++++++++++=%s, last_path = %s\r\n\n",
                (long)entries.size(), f.c_str(), last_path().c_str());
    last_path() = f;
    folder = f;
    first = 0;
    last = std::min<uint32_t>(rows, (uint32_t)entries.size());
    build_rows();
    update_slider();
    selected = -1;
    return true;
}

void kel_file_list::clear_rows() {
    if (container)
        container->close();
    row_widgets.clear();
    container = new kel_widget(this);
    container->set_size((int16_t)(width - kRowPitch), (int16_t)(rows * kRowPitch));
    container->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    container->add_flag(LV_OBJ_FLAG_EVENT_BUBBLE | LV_OBJ_FLAG_CLICKABLE);
    container->set_flex_column();
}

void kel_file_list::build_rows() {
    clear_rows();
    const uint32_t n = (uint32_t)entries.size();
    if (n < first || n < last) {
        if (rows < n) {
            first = n - rows;
            last = n;
        } else {
            first = 0;
            last = n;
        }
    }
    const std::string folder_type = get_dialog_content(kFolderText);
    for (uint32_t i = first; i < last; i++) {
        const FileEntry& e = entries[i];
        auto* row = new kel_file_list_cont(container, e.type == folder_type ? kFileListFolderIcon : kFileListFileIcon,
                                           {e.name, e.time, e.type, e.size}, (uint16_t)(width - kRowPitch), show_time,
                                           show_type, show_size);
        row->set_check_visible(check_visible);
        row->add_flag(LV_OBJ_FLAG_EVENT_BUBBLE);
        row->set_checked_row(e.mark != 0);
        row->add_event(LV_EVENT_CLICKED, this, &kel_file_list::cb_list_cont_clicked);
        row->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_list::on_row_check_changed);
        row_widgets.push_back(row);
    }
    container->add_event(get_event_gesture(), this, &kel_file_list::cb_list_cont_pressing);
    container->add_event(LV_EVENT_CLICKED, this, &kel_file_list::cb_list_pressed);
}

void kel_file_list::update_slider() {
    const size_t n = entries.size();
    slider->set_thumb_ratio(rows < n ? (double)rows / (double)n : 1.0);
    slider->set_scroll_ratio(n > rows ? (double)first / (double)(n - rows) : 0.0);
}

void kel_file_list::set_row_highlight(int32_t index, bool on) {
    if (index < 0 || (uint32_t)index < first || (uint32_t)index >= last)
        return;
    const size_t r = (size_t)index - first;
    if (r < row_widgets.size())
        row_widgets[r]->set_checked(on);
}

int32_t kel_file_list::pointer_y() const {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return current_y;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    return p.y;
}

void kel_file_list::cb_list_cont_clicked(kas_event_t* e) {
    DEBUG_PRINT("cb_list_cont_clicked");
    drag_y = current_y = pointer_y();
    lv_obj_t* target = lv_event_get_current_target(e);
    size_t i = 0;
    for (size_t k = 0; k < row_widgets.size(); k++)
        if (row_widgets[k]->obj == target)
            i = k;
    set_row_highlight(selected, false);
    if (i < row_widgets.size())
        row_widgets[i]->set_checked(true);
    if ((int32_t)(first + i) != selected) {
        selected = (int32_t)(first + i);
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
}

void kel_file_list::cb_list_pressed(kas_event_t*) { drag_y = current_y = pointer_y(); }

void kel_file_list::on_row_check_changed(kas_event_t*) {
    for (uint32_t i = first; i < last && i - first < row_widgets.size(); i++)
        entries[i].mark = row_widgets[i - first]->is_checked_row() ? 1 : 0;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_file_list::cb_list_cont_pressing(kas_event_t* e) {
    const int kind = gesture_kind(e);
    if (kind != kGestureDragUp && kind != kGestureDragDown)
        return;
    drag_step(pointer_y());
}

// Moving the pointer up by k whole rows shows the window k rows nearer the start of the list.
void kel_file_list::drag_step(int32_t y) {
    current_y = y;
    DEBUG_PRINT("mov_y2 ========%d,mov_y2=%d\r\n", drag_y, current_y);
    drag_distance = current_y - drag_y;
    drag_y = current_y;
    const int32_t m = drag_distance / kRowPitch;
    DEBUG_PRINT("mov_row = %d, mov_dis = %d\r\n", m, drag_distance);
    const uint32_t before = first;
    const uint32_t n = (uint32_t)entries.size();
    if (drag_distance < 0) {
        if (first == 0)
            return;
        if ((int32_t)first < -m) {
            first = 0;
            last = rows;
        } else {
            first = (uint32_t)((int32_t)first + m);
            last = first + rows;
        }
    } else {
        if (last == n)
            return;
        if ((int32_t)(n - last) < m) {
            last = n;
            first = n - rows;
        } else {
            first += (uint32_t)m;
            last = first + rows;
        }
    }
    DEBUG_PRINT("list_start = %d, list_end = %d\r\n", (int)first, (int)last);
    if (first != before) {
        build_rows();
        update_slider();
    }
}

void kel_file_list::cb_slider_changed(kas_event_t*) {
    const uint32_t n = (uint32_t)entries.size();
    if (rows >= n)
        return;
    switch (slider->get_value()) {
    case kel_table_slider::kTrack: {
        const uint32_t f = (uint32_t)((double)(n - rows) * slider->get_scroll_ratio());
        DEBUG_PRINT("slider list_start =%d\r\n", (int)f);
        if (f == first)
            return;
        first = f;
        last = first + rows;
        break;
    }
    case kel_table_slider::kDown:
        if (last < n) {
            first++;
            last++;
        }
        break;
    case kel_table_slider::kUp:
        if (first > 0) {
            first--;
            last--;
        }
        break;
    default:
        break;
    }
    build_rows();
    update_slider();
}

void kel_file_list::set_row_count(int n) {
    rows = n > 0 ? (uint32_t)n : 1;
    set_size((int16_t)width, (int16_t)(rows * kRowPitch));
    slider->set_length((uint16_t)(rows * kRowPitch));
    first = 0;
    last = std::min<uint32_t>(rows, (uint32_t)entries.size());
    build_rows();
    update_slider();
}

void kel_file_list::set_selected_id(int index) {
    DEBUG_PRINT("selected id = %d\n", selected);
    const uint32_t n = (uint32_t)entries.size();
    if (index < 0 || (uint32_t)index >= n || index == selected)
        return;
    set_row_highlight(selected, false);
    DEBUG_PRINT("id = %d\n", index);
    first = (uint32_t)index;
    last = first + rows;
    if (n < last) {
        first = n > rows ? n - rows : 0;
        last = n;
    }
    build_rows();
    update_slider();
    selected = index;
    set_row_highlight(index, true);
}

void kel_file_list::select_by_name(const std::string& name) {
    if (name.empty())
        return;
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].name == name)
            return set_selected_id((int)i);
}

std::string kel_file_list::get_selected_name() {
    return selected >= 0 && (size_t)selected < entries.size() ? entries[(size_t)selected].name : std::string();
}

bool kel_file_list::get_checked(int index) {
    return index >= 0 && (size_t)index < entries.size() && entries[(size_t)index].mark != 0;
}

int kel_file_list::get_checked_count() {
    return (int)std::count_if(entries.begin(), entries.end(), [](const FileEntry& e) { return e.mark != 0; });
}

void kel_file_list::get_checked_names(std::vector<std::string>& out) {
    for (const FileEntry& e : entries)
        if (e.mark)
            out.push_back(e.name);
}

void kel_file_list::set_check_visible(bool on) {
    check_visible = on;
    for (kel_file_list_cont* r : row_widgets)
        r->set_check_visible(on);
}

void kel_file_list::set_all_checked(bool on) {
    for (FileEntry& e : entries)
        e.mark = on ? 1 : 0;
    for (kel_file_list_cont* r : row_widgets)
        r->set_checked_row(on);
}

std::string kel_file_list::get_entry_text(int index, int column) {
    if (index < 0 || (size_t)index >= entries.size())
        return std::string();
    const FileEntry& e = entries[(size_t)index];
    switch (column) {
    case 0:
        return e.name;
    case 1:
        return e.time;
    case 2:
        return e.type;
    case 3:
        return e.size;
    default:
        return std::string();
    }
}
