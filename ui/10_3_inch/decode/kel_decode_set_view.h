#pragma once
// The "DECODE" window: the bus being edited, its protocol, bus switch, trace position, display
// format, label and event-list switches, the trigger, save and copy buttons, and below them the
// protocol's settings page, exchanged when the edited bus's protocol changes. One at most.
//
// A page rebuilt because the type cell notified is built after the update delivery (it binds
// cells, which the delivery's cell lock must not see taken again).
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class DecodeControl;
class kel_btn;
class kel_decode_page;
class kel_drop_btn_title;
class kel_knob_box_num;
class kel_one_check_btns;
class kel_switch;

class kel_decode_set_view : public kel_window {
public:
    // Closes the open window (null), or opens one centred on parent.
    static kel_decode_set_view* new_del_instance(kel_obj* parent);
    static kel_decode_set_view* instance();
    ~kel_decode_set_view() override;

    void on_help() override;
    void refresh_all();
    void update_decode_type();
    void update_bus_switch();
    void update_bus_pos();
    void update_list_switch();
    void update_scan_state();
    void select_bus();

    kel_one_check_btns* bus_buttons = nullptr;
    kel_drop_btn_title* protocol = nullptr;
    kel_switch* bus_switch = nullptr;
    kel_knob_box_num* bus_position = nullptr;
    kel_drop_btn_title* display_format = nullptr;
    kel_switch* label_switch = nullptr;
    kel_switch* list_switch = nullptr;
    kel_decode_page* page = nullptr;
    kel_btn* list_button = nullptr;
    kel_btn* trigger_button = nullptr;
    kel_btn* copy_button = nullptr;
    DecodeControl* controller = nullptr;

private:
    explicit kel_decode_set_view(kel_obj* parent);
    int selected_bus() const;
    void cb_select_bus(kas_event_t*) { select_bus(); }
    void cb_bus_id_update(kas_event_t*);
    void cb_decode_type_changed(kas_event_t*);
    void cb_type_update(kas_event_t*) { page_rebuild.request(); }
    void cb_bus_switch(kas_event_t*);
    void cb_bus_switch_update(kas_event_t*) { update_bus_switch(); }
    void cb_bus_pos(kas_event_t*);
    void cb_bus_pos_update(kas_event_t*) { update_bus_pos(); }
    void cb_format(kas_event_t*);
    void cb_format_update(kas_event_t*);
    void cb_label(kas_event_t*);
    void cb_label_update(kas_event_t*);
    void cb_list_switch(kas_event_t*);
    void cb_list_update(kas_event_t*) { update_list_switch(); }
    void cb_scan_update(kas_event_t*) { update_scan_state(); }
    void cb_trigger(kas_event_t*);
    void cb_list_button(kas_event_t*);
    void cb_copy(kas_event_t*);
    void cb_deleted(kas_event_t*);

    kel_deferred page_rebuild{this, [this] { update_decode_type(); }};
};

// The items of the protocol list a user may pick (UART, I2C, SPI, CAN, LIN).
bool decode_protocol_offered(int type);
