#pragma once
// The I2S bus configuration page: SCK, WS and SD lines (decoder lines) and the sender, which
// only labels the report and the result list.
#include "ui/10_3_inch/timing_analyze/kel_analyze_drop_page.h"

class kel_iis_config : public kel_analyze_drop_page {
public:
    enum Item { SCK, WS, SD, SENDER };
    explicit kel_iis_config(kel_obj* parent);
};
