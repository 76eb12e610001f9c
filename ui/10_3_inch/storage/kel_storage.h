#pragma once
// The storage window: the save/load choice ("sto_type"), the page it selects (the save page or
// the setup load page) and a button that opens the file explorer as storage manager. The pages
// only set cells and requests; the savers bound to the request cell do the work.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_file_explorer;
class kel_one_check_btns;

class kel_storage : public kel_window {
public:
    // Opens the window when none is open and returns it; closes the open one and returns none.
    static kel_storage* new_del_instance(kel_obj* parent);
    // The open window, or none.
    static kel_storage* instance();
    ~kel_storage() override;
    void on_delete(kas_event_t* e) override;
    void on_help() override;

    // Rebuilds the page for "sto_type": 0 the save page, 1 the setup load page, other none.
    void show_page();

    kel_one_check_btns* mode = nullptr;
    kel_btn* manager_btn = nullptr;
    kel_obj* page = nullptr;
    int page_kind = -1;
    kel_file_explorer* manager = nullptr;

private:
    explicit kel_storage(kel_obj* parent);
    void on_mode_changed(kas_event_t*);
    void on_mode_update(kas_event_t*);
    void on_manager_click(kas_event_t*);
    void on_manager_gone(kas_event_t*);
    void on_page_gone(kas_event_t*);
    std::int16_t sto_page_y();
    // A cell update may not close objects: the page is rebuilt on the next timer pass.
    kel_deferred page_step{this, [this] { show_page(); }};
};

// Installs the storage family's parts of the main screen: the toolbar's REF and storage
// applications, the screenshot and the save requests of the keys.
void connect_storage_windows();
// Those parts, filled whole.
struct storage_screen_parts;
storage_screen_parts storage_main_screen_parts();
