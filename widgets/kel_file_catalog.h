#pragma once
// A folder tree: one folder row per shown folder, indented by depth; a click folds or unfolds
// the folder (reading it from the disk) and selects it, then tells the owner with
// LV_EVENT_VALUE_CHANGED.
#include <memory>
#include <string>
#include <vector>

#include "usr_lib/file_catalog.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_catalog_btn;

class kel_file_catalog : public kel_widget {
public:
    static constexpr int kIndent = 15;

    kel_file_catalog(kel_obj* parent, const std::string& root_path, const std::string& root_name, bool show_root);

    void catalog_update();
    std::string get_selected_path();
    void clear_selection();
    void refresh_path(const std::string& path);
    const std::vector<kel_catalog_btn*>& get_buttons() const { return buttons; }
    FileCatalog& get_model() { return *model; }

    kel_widget* rows = nullptr;
    bool show_root = false;
    std::string root_path;
    std::string root_name;
    std::unique_ptr<FileCatalog> model;
    std::shared_ptr<DirectoryItem> root;
    std::vector<kel_catalog_btn*> buttons;

private:
    void add_row(const std::shared_ptr<DirectoryItem>& item, bool indent);
    void add_children(const std::shared_ptr<DirectoryItem>& item);
    void cb_expand_clicked(kas_event_t* e);
};
