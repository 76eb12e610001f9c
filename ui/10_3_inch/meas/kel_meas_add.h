#pragma once
// The measurement add window "MEAS_ADD": the 84 items on ten tabs of item buttons (three
// measurement tabs, seven power-analysis tabs of which at most the one of the running analysis
// type shows), the two source lists (sources no longer usable move to the lowest usable one),
// the selected item's icon and description, and the way to the advanced settings. One window
// at most.
#include <cstdint>
#include <string>

#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_img;
class kel_meas_add_btns;
class kel_tabview;
class kel_text_area;

// One tab: its item kind, buttons (items numbered on over the tabs) and, for a power tab, the
// power-analysis type it belongs to.
struct meas_add_tab {
    bool power;
    std::uint8_t buttons;
    int power_type;
};

class kel_meas_add : public kel_window {
public:
    static constexpr int kTabs = 10;
    static constexpr int kSources = 24;
    static constexpr int kLastMeasTab = 2;
    static const meas_add_tab kTabTable[kTabs];

    // The open window, or a new one on parent.
    static kel_meas_add* new_instance(kel_obj* parent);
    static kel_meas_add* get_instance();

    explicit kel_meas_add(kel_obj* parent);
    ~kel_meas_add() override;
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    void on_tab_changed();
    void update_tabview();
    void show_item_info();
    void apply_sources();
    void update_sources();
    // The first item of tab i.
    static int first_item_of(int tab);
    // Shows tab i (its button and its page).
    void select_tab(int i);

    std::string src1_title, src2_title, power_src1_title, power_src2_title;
    kel_drop_btn_title* src1_box = nullptr;
    kel_drop_btn_title* src2_box = nullptr;
    kel_tabview* tabview = nullptr;
    kel_meas_add_btns* pages[kTabs] = {};
    int page_count = 0;
    std::uint8_t current_tab = 0;
    kel_text_area* info = nullptr;
    kel_img* icon = nullptr;
    kel_btn* set_btn = nullptr;

private:
    void create();
    void cb_tab(kas_event_t* e);
    void cb_tab_update(kas_event_t* e);
    void cb_src1(kas_event_t* e);
    void cb_src1_update(kas_event_t* e);
    void cb_src2(kas_event_t* e);
    void cb_src2_update(kas_event_t* e);
    void cb_sources_update(kas_event_t* e);
    void cb_item(kas_event_t* e);
    void cb_set(kas_event_t* e);
    void set_power_titles(bool power);
    bool power_on() const;
};
