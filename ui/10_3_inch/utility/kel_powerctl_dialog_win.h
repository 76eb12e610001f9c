#pragma once
// The power-off dialog: the power board reports that the power button asks to switch off. It
// counts 5 seconds down on its OK button (the count is the power link's "powerctrl_timeout"
// cell); OK or the end of the count shows the power-off screen and one second later confirms
// the power-off; Cancel tells the board to stay on. At most one is open.
#include <functional>
#include <memory>

#include "widgets/kel_dialog_win.h"

class Timer;

class kel_powerctl_dialog_win : public kel_dialog_win {
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kPowerOffDelayMs = 1000;
    static constexpr unsigned kCountdown = 5;
    static constexpr const char* kPowerOffLogo = "/run/media/mmcblk0p7/oscillograph/picture_suc/big_logo_7inch.png";

    // Power board reader thread, "mtx_lvgl" held: false when the dialog is open; otherwise the
    // self-test screens close and the dialog opens.
    static bool new_instance();
    static kel_powerctl_dialog_win* instance();
    // What the power-off screen's worker runs (the confirmed power-off of the power link);
    // tests replace it.
    static std::function<void()>& power_off_action();
    // The power-off screen on the top layer, null before it was shown.
    static kel_obj* power_off_screen();

    kel_powerctl_dialog_win();
    ~kel_powerctl_dialog_win() override;

    bool on_confirm() override;
    bool on_cancel() override;
    void on_close() override;

    void set_countdown_text(unsigned n);
    static void show_power_off_screen();

private:
    void on_tick();
    void on_countdown_update(kas_event_t*);
    std::unique_ptr<Timer> countdown_;
};
