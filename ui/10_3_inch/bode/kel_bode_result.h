#pragma once
// Tab 1 of the Bode window: the plot, the switch that shows the point table beside it (the
// plot narrows to make room), and the buttons of the export and load windows, which are
// disabled while the analysis runs. Section "BODE_RESULT".
#include <memory>

#include "widgets/kel_page.h"

class kel_bode_scale;
class kel_bode_table;
class kel_btn;
class kel_checkbox;
class kel_deferred;

class kel_bode_result : public kel_page {
public:
    // Plot widths with and without the table; the table panel's left edge leaves room for the
    // phase scale's texts right of the narrow plot, and its right edge stays inside the page.
    static constexpr int kPlotWithTable = 300, kPlotAlone = 650;
    static constexpr int16_t kTableX = 410, kTableY = 40;

    explicit kel_bode_result(kel_obj* parent);
    ~kel_bode_result() override;

    void refresh();

    kel_bode_scale* plot = nullptr;
    kel_checkbox* table_switch = nullptr;
    kel_widget* table_panel = nullptr;
    kel_bode_table* table = nullptr;
    kel_btn* export_btn = nullptr;
    kel_btn* load_btn = nullptr;

private:
    void cb_switch(kas_event_t*);
    void cb_export(kas_event_t*);
    void cb_load(kas_event_t*);
    void up_refresh(kas_event_t*);
    void enable_buttons();
    // Enabling a button closes its overlay, which a cell notification must not do: the buttons
    // follow "bode_apply" on the next UI pass.
    std::unique_ptr<kel_deferred> buttons_step_;
};
