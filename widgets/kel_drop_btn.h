#pragma once
// The one-of-N choice control: a button showing the chosen item and a down arrow; a click opens
// a popup list under it on the active screen, a choice closes the list, shows the item and
// tells the owner with LV_EVENT_VALUE_CHANGED. One item may be a custom value typed on a
// numeric keyboard (the owner then also receives the custom "keyboard" event).
#include <map>
#include <string>
#include <vector>

#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_btn.h"

class kel_list;
class kel_soft_keyboard_unit;

class kel_drop_btn : public kel_btn {
public:
    kel_drop_btn(kel_obj* parent, int count, const char* const* texts, uint16_t width, uint16_t items_per_column);

    // The list and the keyboard are children of the screen: they go with the button.
    void on_delete(kas_event_t* e) override;

    void set_items(const char* const* texts, int n);
    // Replaces the items: the count follows the vector, the selection stays inside it.
    void set_items(const std::vector<std::string>& texts);
    void set_selected(int i);
    int get_selected() const { return selected; }
    const char* get_selected_text();
    const char* get_text(int i);
    const char* get_btn_text();
    int get_count() const { return count; }
    int get_custom_index() const { return custom_index; }
    void set_list_hidden(int i, bool on);
    void set_list_disabled(int i, bool on);
    void set_item_icon(int i, const char* path);
    void set_item_icons(int n, const char* const* paths);
    void set_list_custom(int i, const keyboard_limits* limits);
    void set_value(double x);
    double get_value() const { return custom_value; }
    void restore_previous() { set_selected(previous); }
    void set_items_per_column(uint16_t n) { items_per_column = n; }
    void set_max_list_height(uint16_t h) { max_list_height = h; }
    void set_text_width(uint16_t w);
    kel_list* get_list() { return list; }
    kel_soft_keyboard_unit* get_keyboard() { return keyboard; }
    bool arrow_shown();

    kel_img* arrow = nullptr;
    kel_list* list = nullptr;
    int selected = 0;
    int previous = 0;
    int count = 0;
    int custom_index = -1;
    uint16_t custom_unit = 0;
    char result_buf[50] = {};
    int result_buf_size = 50;
    double custom_value = 0;
    std::vector<std::string> items;
    std::map<int, std::string> icons;
    std::vector<int> hidden_ids;
    std::vector<int> disabled_ids;
    uint16_t width = 0;
    uint16_t items_per_column = 0;
    uint16_t text_width = 0;
    uint16_t max_list_height = 0;
    keyboard_limits custom_limits;
    kel_soft_keyboard_unit* keyboard = nullptr;

private:
    void build();
    void show_item(int i);
    void toggle_list(kas_event_t* e);
    void on_list_deleted(kas_event_t* e);
    void on_list_choice(kas_event_t* e);
    void open_keyboard();
    void cb_keyboard_input(kas_event_t* e);
    void on_keyboard_deleted(kas_event_t* e);
    void close_list();
};

// The open lists, in opening order, and the button of each.
std::vector<kel_list*>& drop_list_vec();
std::vector<kel_drop_btn*>& drop_btn_vec();
// Closes every open list that neither (x, y) nor its button contains (screen coordinates,
// borders outside). Called by the touch device on each new press, after the windows.
void close_drop_lists_at(int x, int y);
// True when (x, y) lies strictly inside an open list: the press belongs to the list.
bool press_in_drop_list(int x, int y);
// The windows' question whether a press belongs to an open list.
struct drop_list_services;
drop_list_services drop_list_program_services();
