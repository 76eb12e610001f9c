#pragma once
// The "PASS_FAIL" settings window: every pass/fail setting, RUN/STOP, the counter reset,
// template creation and the way into the template load and save windows. It only calls the
// pass/fail controller and follows its cells; at most one is open (toggled).
#include <vector>

#include "widgets/kel_window.h"

class kel_switch;
class kel_one_check_box;
class kel_drop_btn_title;
class kel_knob_box;
class kel_btn;
class kel_passfail_save;

class kel_passfail_set : public kel_window {
public:
    enum Row {
        kEnable = 0, kOperation, kReset, kSource, kTemplateSource, kCreate, kLoad, kSave, kVDot, kHDot,
        kAux = 11, kPulseWidth, kOutputCondition, kPolarity, kStopType = 16, kStopCondition, kThreshold,
        kScreenshot, kRows
    };
    static const std::vector<kel_passfail_set*>& open_windows();
    ~kel_passfail_set() override;
    void on_help() override;

    // Grows the window to hold every control (see the definition).
    void fit_contents();
    kel_obj* control(int row) { return row >= 0 && row < kRows ? controls[row] : nullptr; }
    bool looks_disabled(int row) const;

    // Keyboard entries (seconds for the pulse width, a count for the threshold).
    void enter_pulse_width(double seconds);
    void enter_threshold(double value);
    void refresh_enable(kas_event_t* = nullptr);
    void refresh_operation(kas_event_t* = nullptr);
    void refresh_pulse_width(kas_event_t* = nullptr);
    void refresh_threshold(kas_event_t* = nullptr);

private:
    friend void toggle_passfail_set();
    explicit kel_passfail_set(kel_obj* parent);
    void forget();
    void build();
    void on_enable(kas_event_t*);
    void on_operation_changed(kas_event_t*);
    void on_source(kas_event_t*);
    void on_template_source(kas_event_t*);
    void on_dot(kas_event_t* e);
    void on_pulse_width(kas_event_t*);
    void on_pulse_keyboard(kas_event_t*);
    void on_threshold(kas_event_t*);
    void on_threshold_keyboard(kas_event_t*);
    void on_choice(kas_event_t* e);
    void on_switch(kas_event_t* e);
    void on_reset(kas_event_t*);
    void on_create(kas_event_t*);
    void on_load(kas_event_t*);
    int row_of(kas_event_t* e) const;
    void on_save(kas_event_t*);
    void refresh_choices(kas_event_t*);

    kel_obj* controls[kRows] = {};
    char threshold_text[50] = {};
    char pulse_text[32] = {};
    kel_passfail_save* save_window = nullptr;
};

// Closes the open settings window, or opens one on the main screen.
void toggle_passfail_set();
