#pragma once
// The start-up notice that the calibration file may not match an updated version: built by
// the main screen and closed again as the last step of its construction. UI thread.
#include "widgets/kel_dialog_win.h"

class kel_tip_cali_phase_win : public kel_dialog_win {
public:
    static constexpr const char* kMessage =
        "版本已更新，校正文件不匹配，若波形异常，请联系售后或工厂校正。\nThe version has been updated, but the "
        "calibration file does not match.  If the waveform is abnormal,please contact after-salesservice or the "
        "factory for calibration.";
    kel_tip_cali_phase_win();
    bool on_confirm() override { return true; }
    bool on_cancel() override { return true; }
};
