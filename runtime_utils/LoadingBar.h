#pragma once
// Progress of long operations (calibration, saving waveforms and reports, network set-up):
// workers report through this state with a blocking lock; the loading-bar widget reads it on
// the UI thread with try-locks, so a busy worker delays the bar by one pass at most.
//
// Progress operations: start(1, 0), set_loading_percent with rising values, finish().
// Waits of open length: start(0, 1), finish(); the widget then advances the bar itself.
#include <cstdint>
#include <mutex>

#include "runtime_utils/Singleton_template.h"

class LoadingBar : public Singleton_template<LoadingBar> {
public:
    // Idle -> busy with percent 0 and both bytes stored; false (nothing changed) while busy.
    bool start(std::uint8_t progress_mode, std::uint8_t auto_advance);
    // Busy -> idle. A second starter's finish ends the bar for both. Always true.
    bool finish();
    // Refused while idle or outside 0..100.
    bool set_loading_percent(float percent);
    std::uint8_t get_mode();
    bool get_auto_advance();
    // false when the state is busy being written (never waits).
    bool try_get_percent(float* out);
    // -1 when busy being written, 1 while a load runs, 0 when idle (never waits).
    int try_state();

private:
    friend class Singleton_template<LoadingBar>;
    LoadingBar() = default;

    std::mutex mtx_;
    bool idle_ = true;
    std::uint8_t mode_ = 1;
    bool auto_advance_ = false;
    float percent_ = 0;
};
