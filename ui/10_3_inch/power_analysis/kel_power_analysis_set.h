#pragma once
// The "POWER_ANALYSIS_SET" window: the analysis switch, the analysis type and, below a
// separator, the settings page of the selected type (built by that type's strategy). At most
// one is open; the toggle opens or closes it, and its deletion (close button, another window's
// exclusion) forgets it.
#include <cstdint>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_drop_btn_title;
class kel_img;
class kel_switch;
class kel_widget;

class kel_power_analysis_set : public kel_window {
public:
    explicit kel_power_analysis_set(kel_obj* parent);
    ~kel_power_analysis_set() override;

    // Opens a window under parent when none is open, else closes the open one.
    static void toggle(kel_obj* parent);
    // The launcher's and the pages' name of the toggle.
    static void new_del_instance(kel_obj* parent) { toggle(parent); }
    // The open window (null when closed).
    static kel_power_analysis_set* instance();

    void on_help() override;
    // The page of the current type replaces the shown one.
    void rebuild_page();

    kel_widget* get_content() { return content; }
    kel_obj* get_page() { return page; }
    kel_switch* get_switch() { return analysis_switch; }
    kel_drop_btn_title* get_type_btn() { return type_btn; }
    kel_img* get_separator() { return separator; }

private:
    void build();
    void on_switch_changed(kas_event_t*);
    void on_switch_update(kas_event_t*);
    void on_type_changed(kas_event_t*);
    void on_type_update(kas_event_t*) { rebuild_step_.request(); }
    void on_deleted(kas_event_t*);

    kel_widget* content = nullptr;
    kel_obj* page = nullptr;
    kel_switch* analysis_switch = nullptr;
    kel_drop_btn_title* type_btn = nullptr;
    kel_img* separator = nullptr;
    // Cell updates arrive with the cells' lock held: the page is rebuilt on the timer pass.
    kel_deferred rebuild_step_{this, [this] { rebuild_page(); }};
};
