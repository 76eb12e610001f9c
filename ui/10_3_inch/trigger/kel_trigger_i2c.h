#pragma once
// The I2C type's settings on four bands: clock and data sources with their levels; the
// condition with the direction; the address width with the address; the data byte count with
// the data pattern. The condition shows or hides whole bands.
#include <array>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_img;
class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;

class kel_trigger_i2c : public kel_trigger_conf_base {
  public:
    explicit kel_trigger_i2c(kel_obj* parent);

    void update_condition();
    void update_all();

    std::array<kel_img*, 4> bands{};
    kel_trigger_source* scl_source = nullptr;
    kel_trigger_level* scl_level = nullptr;
    kel_trigger_source* sda_source = nullptr;
    kel_trigger_level* sda_level = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_one_check_box* direction = nullptr;
    kel_one_check_box* addr_width = nullptr;
    kel_hex_box_title* address = nullptr;
    kel_drop_btn_title* data_bytes = nullptr;
    kel_hex_box_title* data = nullptr;

  private:
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_direction(kas_event_t* e);
    void cb_direction_refresh(kas_event_t* e);
    void cb_addr_width(kas_event_t* e);
    void cb_addr_width_refresh(kas_event_t* e);
    void cb_address(kas_event_t* e);
    void cb_address_refresh(kas_event_t* e);
    void cb_data_bytes(kas_event_t* e);
    void cb_data_bytes_refresh(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);
    kel_img* make_band(int16_t y);
    void fit_band(kel_img* band, kel_obj* top, kel_obj* bottom, int16_t pad);
};

kel_trigger_conf_base* make_trigger_i2c(kel_obj* parent);
