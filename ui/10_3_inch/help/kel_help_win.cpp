#include "ui/10_3_inch/help/kel_help_win.h"

#include <functional>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/acquire/acquire_run_control.h"
#include "base/console_log.h"
#include "ui/10_3_inch/help/help_page_layout.h"
#include "ui/10_3_inch/help/kel_expend_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_style.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

kel_help_win* kel_help_win::instance = nullptr;
uint16_t kel_help_win::focus_id = 0;
std::string kel_help_win::current_key;
uint16_t kel_help_win::row_height = 0;

namespace {

// Every entry of the catalogue, depth first.
void each_entry(const FileExplorer::CatalogList& list, const std::function<void(const std::shared_ptr<catalog_item>&)>& f) {
    for (const auto& e : list) {
        f(e);
        each_entry(e->children, f);
    }
}

} // namespace

void kel_help_win::reset_state() {
    focus_id = 0;
    current_key.clear();
    row_height = 0;
}

kel_help_win* kel_help_win::get_instance(kel_obj* parent) {
    DEBUG_PRINT("\n -----kel_help_win::get_instance ");
    if (!instance)
        instance = new kel_help_win(parent);
    else
        instance->move_foreground();
    return instance;
}

kel_help_win::kel_help_win(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "HELP_LOAD", true, true, true) {
    if (focus_id == 0)
        current_key.clear();
    set_size(kWidth, kHeight);
    set_exclude(kExcludeLevel, false);
    set_pos(0, 0);
    update();
    reader = std::make_unique<FileExplorerHelp>(help_file_folder(), kHelpFileName);
    auto* divider = new kel_img(background, kHelpDividerPic);
    divider->set_pos(kDividerX, 0);
    divider->stretch(kDividerWidth, kAreaHeight);
    if (focus_id != 0) {
        catalog_set_focus(current_key);
        DEBUG_PRINT("\n creat return here!!!!!!");
        return;
    }
    show_first_entry();
}

kel_help_win::~kel_help_win() {
    if (instance == this)
        instance = nullptr;
    reload_step.cancel();
    reader.reset();
    // A scan or roll acquisition that ran under the window starts its sweep again.
    if (AcquireControl* acq = get_acquire_controller(); acq && acq->get_acq_status() != 0 && AcquireSystem::is_scan_running())
        restart_fpga_acquisition();
}

// The help window's background stays opaque whatever the window transparency.
void kel_help_win::update() {
    kel_window::update();
    if (background && background->data && background->data->valid()) {
        background->data->set_alpha(255);
        if (background->obj)
            lv_obj_invalidate(background->obj);
    }
}

// The language cell's update runs under "DataCellBase::mtx", where no object may be closed: the
// catalogue and page are rebuilt on the next pass of the timer handler.
void kel_help_win::update_language() {
    kel_window::update_language();
    if (reader && reader->folder() != help_file_folder())
        reload_step.request();
}


void kel_help_win::reload() {
    reader = std::make_unique<FileExplorerHelp>(help_file_folder(), kHelpFileName);
    if (!current_key.empty())
        catalog_set_focus(current_key);
    else
        show_first_entry();
}

void kel_help_win::show_first_entry() {
    if (!catalog_list_create())
        return;
    reader->content().clear();
    DEBUG_PRINT("\n  create-----help_focus-----------%d\n", help_focus);
    reader->load_page(reader->catalog().front(), false);
    render_page();
}

bool kel_help_win::catalog_list_create() {
    if (catalog_list) {
        catalog_list->close(); // its rows leave expend_btn_list as they go
        catalog_list = nullptr;
    }
    catalog_list = new kel_widget(background);
    catalog_list->set_pos(kListX, 0);
    catalog_list->set_size(kListWidth, kAreaHeight);
    return catalog_list_fill();
}

bool kel_help_win::catalog_list_fill() {
    if (!reader || reader->catalog().empty())
        return false;
    catalog_list->add_flag(LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_flex_flow(catalog_list->obj, LV_FLEX_FLOW_COLUMN);
    // A column of full-width rows: it scrolls up and down only, so a drag across it cannot push
    // the rows sideways, and an unfolded entry's rows run on below the list's foot to be
    // scrolled to, not past the screen.
    lv_obj_set_scroll_dir(catalog_list->obj, LV_DIR_VER);
    catalog_list->bind_scroll();
    for (const auto& e : reader->catalog())
        add_catalog_row(e);
    DEBUG_PRINT("catalog_list_fill focus_id=%d help_focus=%d\n", focus_id, help_focus);
    help_focus = (int16_t)focus_id;
    auto& rows = expend_btn_list();
    if (focus_id < rows.size())
        rows[focus_id]->set_checked(true);
    scroll_to_focus(focus_id);
    return true;
}

void kel_help_win::add_catalog_row(const std::shared_ptr<catalog_item>& entry) {
    // The row: the indentation, then the button.
    const int16_t indent = (int16_t)(20 * entry->depth);
    auto* row = new kel_widget(catalog_list);
    auto* btn = new kel_expend_btn(row, entry->name, entry->label, entry->depth, !entry->children.empty(), true,
                                   entry->unfold);
    btn->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_help_win::cb_expend_btn_clicked);
    lv_obj_align(btn->obj, LV_ALIGN_LEFT_MID, indent, 0);
    row_height = (uint16_t)btn->get_height();
    row->set_size((int16_t)(indent + btn->get_width()), (int16_t)row_height);
    row->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    if (!entry->children.empty() && entry->unfold)
        for (const auto& c : entry->children)
            add_catalog_row(c);
}

void kel_help_win::scroll_to_focus(uint16_t f) {
    if (f <= kScrollFrom || !catalog_list)
        return;
    catalog_list->update_layout();
    lv_obj_scroll_to_y(catalog_list->obj, (lv_coord_t)(f * row_height), LV_ANIM_OFF);
}

// The last entry of that name (depth first); every other entry loses its selection.
std::shared_ptr<catalog_item> kel_help_win::find_and_mark_all(const std::string& name) {
    std::shared_ptr<catalog_item> found;
    if (!reader)
        return found;
    each_entry(reader->catalog(), [&](const std::shared_ptr<catalog_item>& e) {
        if (!name.empty() && e->name == name)
            found = e;
    });
    each_entry(reader->catalog(), [&](const std::shared_ptr<catalog_item>& e) {
        if (e != found)
            e->selected = false;
    });
    return found;
}

void kel_help_win::cb_expend_btn_clicked(kas_event_t* e) {
    const char* name = static_cast<const char*>(lv_event_get_param(e));
    if (!name || !reader)
        return;
    DEBUG_PRINT("##%s clicked\n", name);
    DEBUG_PRINT("\n catalog.size()===%lu\n", (unsigned long)reader->catalog().size());
    if (reader->catalog().empty()) {
        DEBUG_PRINT("cb_expend_btn_clicked err");
        return;
    }
    const std::string wanted = name; // the row goes with the rebuild below
    auto entry = find_and_mark_all(wanted);
    if (!entry) {
        DEBUG_PRINT("cb_expend_btn_clicked err");
        return;
    }
    current_key = entry->key;
    const bool has_children = !entry->children.empty();
    if (entry->selected) {
        if (!has_children) {
            DEBUG_PRINT("\n catalog_update===%d\n", 0);
            return;
        }
        // Folds or unfolds the current entry; its page stays. Unfolding clears the selection
        // in the tree model: the entry is selected again.
        reader->tree().toggle_unfold(entry, [](const std::shared_ptr<catalog_item>&) {});
        reader->tree().set_selected(entry);
        DEBUG_PRINT("\n catalog_update===%d\n", 1);
        catalog_list_create();
        return;
    }
    if (has_children)
        entry->unfold = true;
    reader->tree().set_selected(entry);
    DEBUG_PRINT("\n catalog_update===%d\n", 1);
    catalog_list_create();
    reader->content().clear();
    reader->load_page(entry, false);
    render_page();
}

void kel_help_win::catalog_set_focus(const std::string& key) {
    DEBUG_PRINT("\n----------catalog_set_focus------,name==%s\n", key.c_str());
    if (!reader)
        return;
    uint16_t f = 0;
    std::string name;
    // The match so far, undone when a later one replaces it, so that only the shown entry's
    // parent is unfolded and the row index stays right.
    std::shared_ptr<catalog_item> match, match_parent;
    auto take = [&](const std::shared_ptr<catalog_item>& item, const std::shared_ptr<catalog_item>& parent, size_t row) {
        if (match)
            match->selected = false;
        if (match_parent)
            match_parent->unfold = false;
        match = item;
        match_parent = parent;
        item->selected = true;
        if (parent)
            parent->unfold = true;
        f = (uint16_t)row;
        name = item->name;
        current_key = key;
    };
    const auto& tops = reader->catalog();
    for (size_t i = 0; i < tops.size(); i++) {
        const auto& top = tops[i];
        top->unfold = false;
        top->selected = false;
        if (top->key == key) {
            take(top, nullptr, i);
            break;
        }
        bool child_found = false;
        for (size_t j = 0; j < top->children.size(); j++) {
            const auto& c = top->children[j];
            c->selected = false;
            if (!child_found && c->key == key) {
                take(c, top, i + 1 + j);
                child_found = true;
            }
        }
    }
    help_focus = (int16_t)f;
    if (!catalog_item_update(f))
        return;
    DEBUG_PRINT("\n focus====%d,help_focus===%d\n", focus_id, help_focus);
    DEBUG_PRINT("\n show_content----%s\n", name.c_str());
    show_content(name);
}

bool kel_help_win::catalog_item_update(uint16_t f) {
    focus_id = f;
    if (!catalog_list_create())
        return false;
    auto& rows = expend_btn_list();
    for (size_t i = 0; i < rows.size(); i++)
        rows[i]->set_checked(i == f);
    DEBUG_PRINT("catalog_item_update %d\n", f);
    scroll_to_focus(f);
    return true;
}

void kel_help_win::show_content(const std::string& name) {
    if (!reader)
        return;
    auto entry = find_and_mark_all(name);
    reader->content().clear();
    if (entry)
        reader->load_page(entry, false);
    render_page();
}

void kel_help_win::render_page() {
    if (!reader || reader->content().empty())
        return;
    if (content_panel) {
        content_panel->close();
        content_panel = nullptr;
    }
    lv_obj_t* p = lv_obj_create(background->obj);
    content_panel = kel_obj_sample::wrap(p);
    lv_obj_set_pos(p, kPageX, 0);
    lv_obj_set_size(p, kPageWidth, kAreaHeight);
    lv_obj_clear_flag(p, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    lv_obj_add_flag(p, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(p, LV_OBJ_FLAG_SCROLLABLE);
    content_panel->bind_scroll();
    lv_obj_set_style_pad_all(p, 0, LV_PART_MAIN);
    lv_obj_set_style_outline_width(p, 0, LV_PART_MAIN);
    lv_obj_set_style_radius(p, 0, LV_PART_MAIN);
    lv_obj_set_style_border_width(p, 0, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(p, 0, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(p, 255, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(p, lv_color_hex(0x3399FF), LV_PART_SCROLLBAR);
    lv_obj_set_style_width(p, 4, LV_PART_SCROLLBAR);
    lv_obj_update_layout(p);
    help_page_layout layout(content_panel);
    layout.run(reader->content());
}

help_services help_program_services() {
    return {
        .open_help = [](const char* key) {
            // Above everything: the message boxes, dialogs and keyboards that ask for help stand
            // on the top layer over a backdrop.
            kel_help_win* w = kel_help_win::get_instance(gScreen_top());
            if (key && *key)
                w->catalog_set_focus(key);
        },
    };
}

void connect_help_window() { get_help_services() = help_program_services(); }
