#pragma once
// The toolbar editor "EDIT_TOOLBAR": the toolbar as a row of draggable buttons over a grid of
// all applications to tick; at most four ticked, a drag over a neighbour swaps the two, Clear
// empties the toolbar and Default restores the default set. Every change is stored at once.
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/toolbar/kel_app_btn.h"
#include "widgets/kel_window.h"

// A row button of the editor, dragged sideways to reorder the toolbar.
class kel_toolbar_edit_btn : public kel_app_btn {
public:
    kel_toolbar_edit_btn(kel_obj* parent, int app_id);

    // The drag steps by pointer x (the handlers read the active input device).
    void press_at(int16_t x);
    void drag_to(int16_t x);
    void release();

    int16_t last_x = 0, last_y = 0, press_x = 0, press_y = 0;

private:
    void cb_pressed(kas_event_t*);
    void cb_pressing(kas_event_t*);
    void cb_released(kas_event_t*) { release(); }
    void cb_delete(kas_event_t*);
};

class kel_toolbar_edit_win : public kel_window {
public:
    static kel_toolbar_edit_win* new_del_instance(kel_obj* parent);
    static kel_toolbar_edit_win* open_instance();
    ~kel_toolbar_edit_win() override;
    void on_delete(kas_event_t* e) override;
    void on_help() override;

    void refresh_row();
    void refresh_checks();

    std::vector<kel_app_btn*> grid_btns;
    kel_btn* clear_btn = nullptr;
    kel_btn* default_btn = nullptr;

private:
    explicit kel_toolbar_edit_win(kel_obj* parent);
    void add_app(int id);
    void on_app_toggle(kas_event_t* e);
    void cb_clear_click(kas_event_t*);
    void cb_default_click(kas_event_t*);
};

// The editor's lists: its row buttons by application id, the row buttons shown (toolbar
// order), the selected ids (toolbar order) and the row buttons' places when a drag started.
std::vector<kel_toolbar_edit_btn*>& edit_btns();
std::vector<kel_toolbar_edit_btn*>& row_btns();
std::vector<std::uint8_t>& id_vec_sel();
std::vector<int16_t>& slot_x();
// x of the editor's row button in place j.
inline int16_t edit_row_x(int j) { return static_cast<int16_t>(64 * j + 10); }
