#pragma once
// The save page of the storage window: the kind of save ("save_type") and the page of that
// kind below it (image, waveform or setup).
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_page.h"

class kel_sto_choice;

class kel_save : public kel_page {
public:
    explicit kel_save(kel_obj* parent);
    // Rebuilds the sub-page for "save_type": 0 image, 1 waveform, 2 setup, other none.
    void show_sub_page();

    kel_sto_choice* kind = nullptr;
    kel_obj* sub_page = nullptr;
    int sub_kind = -1;

private:
    // A cell update may not close objects: the sub-page is rebuilt on the next timer pass.
    void on_kind_update(kas_event_t*) { sub_page_step.request(); }
    kel_deferred sub_page_step{this, [this] { show_sub_page(); }};
    void on_sub_page_gone(kas_event_t*);
};
