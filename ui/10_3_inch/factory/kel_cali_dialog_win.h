#pragma once
// The confirmation dialog that starts a calibration (kind 1 self-calibration, 5 the digital
// channels' thresholds, 8 the calibration core's type 8) and then stays, showing only its
// message, until the calibration has ended. At most one exists. UI thread ("mtx_lvgl").
#include "widgets/kel_dialog_win.h"

class kel_cali_dialog_win : public kel_dialog_win {
public:
    static constexpr int kSelfCalibration = 1;
    static constexpr int kThresholds = 5;
    static constexpr int kType8 = 8;

    // Opens the dialog unless one exists; false when one does.
    static bool open(int kind);
    // The same for a calibration that the caller starts at once: only OK, centred, remains.
    static bool open_started(int kind);
    static kel_cali_dialog_win* instance();

    explicit kel_cali_dialog_win(int kind);
    ~kel_cali_dialog_win() override;

    int kind() const { return kind_; }
    // Starts the calibration and leaves only the message.
    bool on_confirm() override;
    // Closes unless a calibration runs.
    bool on_cancel() override;
    // The title's close button: a request not yet running is withdrawn.
    void on_close() override;
    void on_help() override;

private:
    void on_calibration_update(kas_event_t*);
    int kind_;
};
