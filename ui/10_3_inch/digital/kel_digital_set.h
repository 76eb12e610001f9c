#pragma once
// The DIGITAL_SET window: a column of five tabs (basic, group, threshold, bus, label) and the
// page of the checked tab. While it is open the cursor knob moves the selected digital channel
// in the display order.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_one_check_btns;
class kel_page;

class kel_digital_set : public kel_window {
public:
    enum Tab { basic = 0, group = 1, threshold = 2, bus = 3, label = 4, kTabs = 5 };

    explicit kel_digital_set(kel_obj* parent);
    ~kel_digital_set() override;
    void on_help() override;

    // Open under parent (centred), or close the open window and return null.
    static kel_digital_set* new_del_instance(kel_obj* parent);
    static bool is_open();
    static kel_digital_set* instance();
    // Knob A one step (127 back, 128 forward) moves the selected channel; other keys nothing.
    static void handle_knob(std::uint32_t key);

    // Closes the current page and shows the page of a tab.
    void show_page(int tab);
    int current_tab() const;

    kel_one_check_btns* tabs = nullptr;
    kel_page* page = nullptr;

private:
    void cb_tab(kas_event_t*);
    void cb_deleted(kas_event_t*);
    int16_t page_x = 0, page_y = 0;
};
