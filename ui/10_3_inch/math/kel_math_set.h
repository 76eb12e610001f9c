#pragma once
// The "MATH_SET" window: a row of MATH1..MATH4 buttons, the independent-window check box, and
// for the channel shown (the math controller's active channel) its switch, math type, the
// operation page of that type, the label switch and text and the colour. At most one is open.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_checkbox;
class kel_ch_switch;
class kel_drop_btn_title;
class kel_one_check_btns;
class kel_page;
class kel_widget;

class kel_math_set : public kel_window {
public:
    kel_math_set(kel_obj* parent, uint8_t channel);
    ~kel_math_set() override;

    // Closes the open window, or opens one on the main screen for the active math channel.
    static void toggle();
    // Opens a window on parent unless one is open, then makes the channel the active one.
    static void open_for_channel(kel_obj* parent, int channel);
    // Key 48: toggles the window on the given screen.
    static void new_del_instance(kel_obj* screen);
    static const std::vector<kel_math_set*>& open_windows();

    void rebuild();
    void build_controls();
    void update_opera_page();
    void on_help() override;

    uint8_t get_channel() const { return channel; }
    kel_one_check_btns* get_channel_btns() { return channel_btns; }
    kel_checkbox* get_indep() { return indep; }
    kel_drop_btn_title* get_type() { return type; }
    kel_page* get_page() { return page; }

private:
    void on_channel_btn(kas_event_t*);
    void on_channel_update(kas_event_t*) { rebuild_step.request(); }
    void on_indep(kas_event_t*);
    void on_indep_update(kas_event_t*);
    void on_type(kas_event_t*);
    void on_type_update(kas_event_t*);
    void on_row_deleted(kas_event_t*) { forget(); }
    void forget();

    uint8_t channel = 4;
    kel_one_check_btns* channel_btns = nullptr;
    kel_checkbox* indep = nullptr;
    kel_widget* content = nullptr;
    kel_ch_switch* ch_switch = nullptr;
    kel_drop_btn_title* type = nullptr;
    kel_page* page = nullptr;
    int page_type = -1;
    // Cell updates arrive with the cells' lock held: the rebuilds run on the timer pass.
    kel_deferred rebuild_step{this, [this] { rebuild(); }};
    kel_deferred page_step{this, [this] { update_opera_page(); }};
};
