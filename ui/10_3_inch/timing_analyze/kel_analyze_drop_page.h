#pragma once
// The machinery of the bus configuration pages made of choice lists only (I2S, reset, SPI):
// one captioned drop button per row of a table, bound to its analyzer cell. A line whose
// change matters to the decoder marks it, while the analysis runs, to be set up again when the
// cell's update comes back (and re-arms the analysis of a stopped acquisition at once).
#include <vector>

#include "ui/10_3_inch/timing_analyze/analyze_page_flags.h"
#include "widgets/kel_page.h"

class kel_drop_btn_title;

struct analyze_drop_row {
    int (*get)();
    void (*set)(int);
    void (*bind)(kel_obj*);
    bool decoder_line;
};

#define ANALYZE_DROP_ROW(A, cell, decoder_line)                                                                       \
    analyze_drop_row {                                                                                                \
        [] { return (int)A().get_##cell(); },                                                                       \
            [](int v) { A().set_##cell((decltype(A().get_##cell()))v, true); },                                     \
            [](kel_obj* o) { A().bind_##cell(o); }, decoder_line                                                      \
    }

class kel_analyze_drop_page : public kel_page {
public:
    kel_analyze_drop_page(kel_obj* parent, const char* menu_name, const analyze_drop_row* rows, int count);

    kel_drop_btn_title* drop(int item) { return drops[(size_t)item]; }
    analyze_page_flags flags;

protected:
    // Every list shows its cell, in item order (decoder lines through the decoder step).
    void show_all();

private:
    int item_of(kas_event_t* e) const;
    void cb_changed(kas_event_t* e);
    void cb_update(kas_event_t* e);

    const analyze_drop_row* rows_;
    std::vector<kel_drop_btn_title*> drops;
};
