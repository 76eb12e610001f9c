#pragma once
// The I2C bus configuration page of the timing-analysis window: SDA and SCL lines, speed
// standard, frame screening and the screened address (7 or 10 bits, entered as hexadecimal
// digits), each bound to its I2C analyzer cell.
#include "ui/10_3_inch/timing_analyze/analyze_page_flags.h"
#include "widgets/kel_page.h"

class kel_analyze_hex_title;
class kel_drop_btn_title;
class kel_one_check_box;

class kel_iic_config : public kel_page {
public:
    explicit kel_iic_config(kel_obj* parent);

    void update_screening();
    void update_addr_len();
    void update_addr();

    kel_drop_btn_title* sda = nullptr;
    kel_drop_btn_title* scl = nullptr;
    kel_drop_btn_title* speed = nullptr;
    kel_drop_btn_title* screening = nullptr;
    kel_analyze_hex_title* address = nullptr;
    kel_one_check_box* address_length = nullptr;
    analyze_page_flags flags;

private:
    // The address the entry holds, read for an address length (0: 7 bits, 1: 10 bits).
    int entry_address(int length);
    void cb_sda(kas_event_t*);
    void cb_scl(kas_event_t*);
    void cb_speed(kas_event_t*);
    void cb_screening(kas_event_t*);
    void cb_addr_changed(kas_event_t*);
    void cb_addr_len(kas_event_t*);
    void upd_sda(kas_event_t*);
    void upd_scl(kas_event_t*);
    void upd_speed(kas_event_t*);
    void upd_screening(kas_event_t*) { update_screening(); }
    void upd_addr(kas_event_t*) { update_addr(); }
    void upd_addr_len(kas_event_t*) { update_addr_len(); }
};
