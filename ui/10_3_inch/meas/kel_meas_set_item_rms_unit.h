#pragma once
// The confirmation asked before dBm becomes the RMS unit: confirm stores it; cancel and the
// title's close button store the unchanged unit again with notification, so every RMS unit box
// that shows dBm goes back to the stored unit. One dialog at most.
#include <vector>

#include "widgets/kel_dialog_win.h"

struct menu_text;
class kel_language_win;

class kel_meas_set_item_rms_unit : public kel_dialog_win {
public:
    // A new dialog when none is open; nothing otherwise.
    static void new_instance();
    // The live dialogs (one at most).
    static std::vector<kel_meas_set_item_rms_unit*> instances;

    kel_meas_set_item_rms_unit();
    ~kel_meas_set_item_rms_unit() override;

    void confirm_execute_cb();
    void cencel_execute_cb();
    void handle_close_click();

    bool on_confirm() override;
    bool on_cancel() override;
    void on_close() override;
    void on_delete(kas_event_t* e) override;

private:
    const char* entry(int i) const;
    void forget();

    menu_text* table = nullptr;
    kel_language_win* loader = nullptr;
};
