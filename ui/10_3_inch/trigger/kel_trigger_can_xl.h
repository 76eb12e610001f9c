#pragma once
// The CAN XL bus type's settings: source, level, signal type, three bit rates, sample point and
// a trigger method. Each method owns the list of qualifier fields it shows; one placement lays
// the current method's list out on a three-column grid.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_buad_mul;
class kel_hex_box_title;
class kel_knob_box_num;
class kel_knob_box_unit;
class kel_switch;
class TriggerControl;

class kel_trigger_can_xl : public kel_trigger_conf_base {
public:
    static constexpr int kMethods = 14;
    static constexpr int kAllQualifiers = kMethods; // the list of every qualifier field

    explicit kel_trigger_can_xl(kel_obj* parent);

    void update_layout();
    // kind 0 arbitration, 1 FD data phase, 2 XL data phase.
    void write_rate(kel_buad_mul* list, int kind, int custom, const std::function<void(uint32_t, bool)>& set);
    void update_rate(kel_buad_mul* list, int kind, int custom, const std::function<uint32_t()>& get);
    void update_byte_count();
    void update_all();

    TriggerControl* trg_ctrl = nullptr;
    kel_trigger_source* source = nullptr;
    kel_trigger_level* level = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_buad_mul* fd_bit_rate = nullptr;
    kel_buad_mul* xl_bit_rate = nullptr;
    kel_knob_box_unit* sample = nullptr;
    kel_drop_btn_title* method = nullptr;
    kel_drop_btn_title* frame_type = nullptr;
    kel_drop_btn_title* id_format = nullptr;
    kel_hex_box_title* id = nullptr;
    kel_knob_box_num* byte_count = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_hex_box_title* sdt = nullptr;
    kel_hex_box_title* vcid = nullptr;
    kel_hex_box_title* af = nullptr;
    kel_switch* offset = nullptr;
    kel_knob_box_num* byte_offset = nullptr;
    std::array<std::vector<kel_obj*>, kMethods + 1> lists;

private:
    void build_lists();
    void write_data_from_field();
    void set_id_width(int format);
    void show_patterns();
    // The byte offset's range for n compared bytes.
    void limit_byte_offset(int n);

    void cb_signal_type(kas_event_t* e);
    void cb_sample(kas_event_t* e);
    void cb_byte_offset(kas_event_t* e);
    void cb_method(kas_event_t* e);
    void cb_frame_type(kas_event_t* e);
    void cb_id_format(kas_event_t* e);
    void cb_id(kas_event_t* e);
    void cb_af(kas_event_t* e);
    void cb_sdt(kas_event_t* e);
    void cb_vcid(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_byte_count(kas_event_t* e);
    void cb_offset(kas_event_t* e);
    void cb_rate(kas_event_t* e);
    void cb_rate_key(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_can_xl(kel_obj* parent);
