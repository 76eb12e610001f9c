#pragma once
// The SPI bus configuration page: SCK, CS, SDI and SDO lines (the last three may be unused)
// and the sampling edge, all handed to the decoder.
#include "ui/10_3_inch/timing_analyze/kel_analyze_drop_page.h"

class kel_spi_config : public kel_analyze_drop_page {
public:
    enum Item { SCK, CS, SDI, SDO, EDGE };
    explicit kel_spi_config(kel_obj* parent);

private:
    void build_widgets();
};
