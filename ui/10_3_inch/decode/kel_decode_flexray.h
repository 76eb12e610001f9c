#pragma once
// The FlexRay page of the DECODE window: source and threshold, polarity, channel and the bit
// rate (three standard rates or a typed one). Its boxes observe the cells of every bus and show
// the edited bus's, so a change of the edited bus refreshes the page in place.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_decode_flexray : public kel_decode_page {
public:
    explicit kel_decode_flexray(kel_obj* parent);
    ~kel_decode_flexray() override;
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_one_check_box* channel = nullptr;
    kel_buad_mul* rate = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_polarity(kas_event_t*);
    void cb_channel(kas_event_t*);
    void cb_rate(kas_event_t*);
    void cb_rate_input(kas_event_t*);
};

inline constexpr std::uint32_t kFlexrayRates[] = {2500000, 5000000, 10000000};
