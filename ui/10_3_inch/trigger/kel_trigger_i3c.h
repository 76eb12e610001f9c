#pragma once
// The I3C type's settings: clock and data sources with their levels, the bus mode (I3C or
// legacy I2C) and the trigger method, and only the fields the method compares, laid out in a
// two-column grid under the method list. In I2C mode a shorter method list stands in the same
// place.
#include <array>
#include <vector>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;
class kel_knob_box_num;

class kel_trigger_i3c : public kel_trigger_conf_base {
  public:
    static constexpr int kMethods = 23;   // methods 0..22 have a list entry each
    static constexpr int kAllFields = 23; // the list of every conditional field
    static constexpr int kI2cEntries = 7;
    // The method of each entry of the I2C list.
    static constexpr std::array<int, kI2cEntries> kI2cMethods = {0, 1, 2, 5, 6, 7, 10};

    explicit kel_trigger_i3c(kel_obj* parent);

    void update_mode();
    void update_byte_count();
    void update_layout();
    void select_i2c_method(int method);
    void update_all();
    // The conditional fields shown for a method; none for a method past the lists.
    const std::vector<kel_obj*>& fields_of(int method) const;

    kel_trigger_source* scl_source = nullptr;
    kel_trigger_level* scl_level = nullptr;
    kel_trigger_source* sda_source = nullptr;
    kel_trigger_level* sda_level = nullptr;
    kel_one_check_box* mode = nullptr;
    kel_drop_btn_title* method = nullptr;
    kel_drop_btn_title* i2c_method = nullptr;
    kel_one_check_box* direction = nullptr;
    kel_hex_box_title* command_code = nullptr;
    kel_hex_box_title* address = nullptr;
    kel_hex_box_title* hdr_word = nullptr;
    kel_knob_box_num* byte_count = nullptr;
    kel_hex_box_title* data = nullptr;

  private:
    void cb_mode(kas_event_t* e);
    void cb_mode_refresh(kas_event_t* e);
    void cb_method(kas_event_t* e);
    void cb_method_refresh(kas_event_t* e);
    void cb_i2c_method(kas_event_t* e);
    void cb_direction(kas_event_t* e);
    void cb_direction_refresh(kas_event_t* e);
    void cb_command_code(kas_event_t* e);
    void cb_address(kas_event_t* e);
    void cb_hdr_word(kas_event_t* e);
    void cb_byte_count(kas_event_t* e);
    void cb_byte_count_refresh(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_fields_refresh(kas_event_t* e);
    void show_fields();
    int current_count() const;

    std::array<std::vector<kel_obj*>, kAllFields + 1> lists;
};

kel_trigger_conf_base* make_trigger_i3c(kel_obj* parent);
