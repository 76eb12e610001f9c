#pragma once
// The start-up calibration notice: built by the main screen and closed again as the last step
// of its construction, so it never stays on the screen. UI thread ("mtx_lvgl").
#include "widgets/kel_dialog_win.h"

class kel_tip_cali_dialog_win : public kel_dialog_win {
public:
    kel_tip_cali_dialog_win();
    ~kel_tip_cali_dialog_win() override;
    static kel_tip_cali_dialog_win* instance();

    // Hands over to the calibration dialog of type 8.
    bool on_confirm() override;
    bool on_cancel() override { return true; }
};
