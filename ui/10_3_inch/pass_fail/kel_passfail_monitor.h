#pragma once
// An invisible widget of the main screen that opens the result window while the mask test
// runs, closes it when the test is switched off and switches the test off in scan or roll.
#include "data/lvgl_interface/kel_widget.h"

class kel_passfail_monitor : public kel_widget {
public:
    explicit kel_passfail_monitor(kel_obj* parent);
    ~kel_passfail_monitor() override;
    void on_update(kas_event_t* = nullptr);
};
