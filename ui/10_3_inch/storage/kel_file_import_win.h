#pragma once
// The base of the windows that load a file into a feature: a file-type drop-down, a source
// path box that picks a file, and a Load button. The selected type restricts the chooser to
// its files; every widget event reaches a virtual operation, and import_file does the loading.
#include <cstdint>
#include <vector>

#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_path_box;

class kel_file_import_win : public kel_window {
public:
    explicit kel_file_import_win(kel_obj* parent);
    ~kel_file_import_win() override;

    virtual void pre_init() {}
    virtual void init_content();
    virtual void init_type_box() {}
    virtual void on_type_changed() {}
    // Sets the path box's filter from the selected type (an override must do the same).
    virtual void refresh_type_box();
    virtual void on_type_update() { refresh_type_box(); }
    virtual void init_path_box() {}
    virtual void on_path_changed() {}
    virtual void refresh_path_box() {}
    virtual void on_path_update() { refresh_path_box(); }
    virtual void import_file() {}

    void refresh_all();
    void set_type_hidden(int index, bool hidden);
    // Applies the filter of an import option to the path box; options beyond the table keep
    // the filter in force.
    void apply_type_filter(int option);

    kel_drop_btn_title* type_box = nullptr;
    kel_path_box* path_box = nullptr;
    kel_btn* load_btn = nullptr;

private:
    void ev_type_changed(kas_event_t*) { on_type_changed(); }
    void ev_type_update(kas_event_t*) { on_type_update(); }
    void ev_path_changed(kas_event_t*) { on_path_changed(); }
    void ev_path_update(kas_event_t*) { on_path_update(); }
    void ev_load_clicked(kas_event_t*) { import_file(); }

    std::vector<bool> type_hidden_;
};
