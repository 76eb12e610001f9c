#pragma once
// The 1-Wire type's settings: one source with its level, the bus speed, and the trigger method
// with the fields that method needs (ROM command, device command, 64-bit ROM ID, data byte, or
// two custom command bytes with the gap between them).
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;
class kel_knob_box_num;

class kel_trigger_1_wire : public kel_trigger_conf_base {
  public:
    explicit kel_trigger_1_wire(kel_obj* parent);

    void update_groups();
    void update_all();

    kel_trigger_source* source = nullptr;
    kel_one_check_box* speed = nullptr;
    kel_trigger_level* level = nullptr;
    kel_drop_btn_title* method = nullptr;
    kel_drop_btn_title* rom_cmd = nullptr;
    kel_hex_box_title* dev_cmd = nullptr;
    kel_hex_box_title* rom_id = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_hex_box_title* cmd1 = nullptr;
    kel_hex_box_title* cmd2 = nullptr;
    kel_knob_box_num* gap = nullptr;

  private:
    void cb_speed(kas_event_t* e);
    void cb_method(kas_event_t* e);
    void cb_rom_cmd(kas_event_t* e);
    void cb_field(kas_event_t* e);
    void cb_gap(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void show_fields();

    // Controls of each method (index = method 0..5), and all of them.
    std::vector<kel_obj*> groups[6];
    std::vector<kel_obj*> method_controls;
};

kel_trigger_conf_base* make_trigger_1_wire(kel_obj* parent);
