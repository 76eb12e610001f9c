#pragma once
// The reset-sequence configuration page: the reset output, watchdog input and manual-reset
// lines (the last may be none) and the active level of the reset output.
#include "ui/10_3_inch/timing_analyze/kel_analyze_drop_page.h"

class kel_reset_config : public kel_analyze_drop_page {
public:
    enum Item { RESET, WDI, MR, POLARITY };
    explicit kel_reset_config(kel_obj* parent);

private:
    void build_widgets();
};
