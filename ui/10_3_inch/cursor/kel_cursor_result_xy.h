#pragma once
// The XY panel of the cursor result window: the two source icons and a 7 x 4 table of the XY
// readout (label, A, B, delta).
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_img;
class kel_table;

class kel_cursor_result_xy : public kel_widget {
public:
    explicit kel_cursor_result_xy(kel_obj* parent);
    void refresh();
    kel_table* get_table() { return table; }
    kel_img* get_x_icon() { return x_icon; }
    kel_img* get_y_icon() { return y_icon; }

private:
    void on_update(kas_event_t*);
    void on_x_source(kas_event_t*);
    void on_y_source(kas_event_t*);

    kel_img* bg = nullptr;
    kel_img* x_icon = nullptr;
    kel_img* y_icon = nullptr;
    kel_table* table = nullptr;
    kel_deferred pending{this, [this] {
        // Twice: the second pass sees the codes the first one's table update settled.
        refresh();
        refresh();
    }};
};

// The icon of XY source ch (0..3; others show CH1's).
const char* xy_source_icon(int ch);
