#pragma once
// The SPI type's settings: clock, data and chip-select lines with their edges, polarities and
// levels, the framing (idle time or chip select), the qualifier (frame start or a data
// pattern) and the pattern as words with a mask. Which controls show, and where the pattern's
// controls sit, follow the framing and the qualifier.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_spinbox_time;
class kel_knob_box_num;
class kel_hex_box_title;

class kel_trigger_spi : public kel_trigger_conf_base {
public:
    explicit kel_trigger_spi(kel_obj* parent);

    kel_trigger_source* clk_source = nullptr;
    kel_one_check_box* clk_edge = nullptr;
    kel_trigger_level* clk_level = nullptr;
    kel_trigger_source* data_source = nullptr;
    kel_one_check_box* data_polarity = nullptr;
    kel_trigger_level* data_level = nullptr;
    kel_one_check_box* mode = nullptr;
    kel_drop_btn_title* qualifier = nullptr;
    kel_spinbox_time* idle_time = nullptr;
    kel_trigger_source* cs_source = nullptr;
    kel_one_check_box* cs_polarity = nullptr;
    kel_trigger_level* cs_level = nullptr;
    kel_knob_box_num* word_width = nullptr;
    kel_knob_box_num* word_count = nullptr;
    kel_hex_box_title* data = nullptr;

    void update_display();

private:
    void cb_clk_edge(kas_event_t* e);
    void cb_clk_edge_refresh(kas_event_t* e);
    void cb_data_polarity(kas_event_t* e);
    void cb_data_polarity_refresh(kas_event_t* e);
    void cb_cs_polarity(kas_event_t* e);
    void cb_cs_polarity_refresh(kas_event_t* e);
    void cb_mode(kas_event_t* e);
    void cb_mode_refresh(kas_event_t* e);
    void cb_qualifier(kas_event_t* e);
    void cb_qualifier_refresh(kas_event_t* e);
    void cb_idle_time(kas_event_t* e);
    void cb_idle_time_refresh(kas_event_t* e);
    void cb_word_width(kas_event_t* e);
    void cb_word_width_refresh(kas_event_t* e);
    void cb_word_count(kas_event_t* e);
    void cb_word_count_refresh(kas_event_t* e);
    void cb_mosi_data_changed(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_spi(kel_obj* parent);
