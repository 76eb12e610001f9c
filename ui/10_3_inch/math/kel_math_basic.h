#pragma once
// The page "MATH_BASIC_OPERA": the operator and the two sources of a basic math channel, with
// its scale and position.
#include <cstdint>

#include "widgets/kel_page.h"

class kel_ch_scale_math;
class kel_ch_zero_pos_math;
class kel_drop_btn_title;
class kel_one_check_box;

class kel_math_basic : public kel_page {
public:
    kel_math_basic(kel_obj* parent, uint8_t channel);
    void refresh();

    uint8_t channel = 4;
    kel_one_check_box* opt = nullptr;
    kel_drop_btn_title* src1 = nullptr;
    kel_drop_btn_title* src2 = nullptr;
    kel_ch_scale_math* scale = nullptr;
    kel_ch_zero_pos_math* position = nullptr;

private:
    void on_opt(kas_event_t*);
    void on_opt_update(kas_event_t*);
    void on_src1(kas_event_t*);
    void on_src1_update(kas_event_t*);
    void on_src2(kas_event_t*);
    void on_src2_update(kas_event_t*);
};
