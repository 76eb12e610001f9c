#include "widgets/kel_file_catalog.h"

#include "widgets/kel_catalog_btn.h"
#include "toolkit/lvgl.h"

kel_file_catalog::kel_file_catalog(kel_obj* parent, const std::string& path, const std::string& name, bool show)
    : kel_widget(parent), show_root(show), root_path(path), root_name(name) {
    root = std::make_shared<DirectoryItem>();
    root->name = root_name;
    root->path = root_path;
    model = std::make_unique<FileCatalog>(root);
    load_directory(root, FileCatalog::kFolderLimit);
    catalog_update();
}

void kel_file_catalog::add_row(const std::shared_ptr<DirectoryItem>& item, bool indent) {
    auto* b = new kel_catalog_btn(rows, item->path.c_str(), item->name.c_str(), item->can_unfold, item->unfold);
    b->set_checked(item->selected);
    if (indent) {
        const int pad = show_root ? item->depth * kIndent : item->depth * kIndent - kIndent;
        lv_obj_set_style_pad_left(b->obj, (lv_coord_t)pad, 0);
    }
    b->add_event(LV_EVENT_CLICKED, this, &kel_file_catalog::cb_expand_clicked);
    // A tap on the row's fold arrow comes as the row's value change.
    b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_catalog::cb_expand_clicked);
    buttons.push_back(b);
}

void kel_file_catalog::add_children(const std::shared_ptr<DirectoryItem>& item) {
    for (const auto& c : item->children) {
        add_row(c, true);
        if (c->unfold)
            add_children(c);
    }
}

void kel_file_catalog::catalog_update() {
    if (rows)
        rows->close();
    buttons.clear();
    rows = new kel_widget(this);
    rows->set_pos(0, 0);
    rows->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    rows->set_flex_column();
    if (!show_root) {
        add_children(root);
        return;
    }
    add_row(root, false);
    if (root->unfold)
        add_children(root);
}

void kel_file_catalog::cb_expand_clicked(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    kel_catalog_btn* row = nullptr;
    for (kel_catalog_btn* b : buttons)
        if (b->obj == target)
            row = b;
    auto item = row ? model->find_item(root, row->get_name(), row->get_path()) : nullptr;
    if (item) {
        model->toggle_unfold(item);
        model->set_selected(item);
        catalog_update();
    }
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

std::string kel_file_catalog::get_selected_path() {
    for (kel_catalog_btn* b : buttons)
        if (b->is_checked() && model->find_item(root, b->get_name(), b->get_path()))
            return b->get_path();
    return "";
}

void kel_file_catalog::clear_selection() {
    model->clear_selection(root);
    catalog_update();
}

void kel_file_catalog::refresh_path(const std::string& path) {
    if (path == root->path) {
        load_directory(root, FileCatalog::kFolderLimit);
    } else {
        const size_t cut = path.find_last_of("/\\");
        const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (auto item = model->find_item(root, name, path))
            load_directory(item, FileCatalog::kFolderLimit);
    }
    catalog_update();
}
