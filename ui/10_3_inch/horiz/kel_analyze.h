#pragma once
// The ANALYZE window: a row of analysis applications (voltmeter, counter, power analysis,
// waveform record, pass/fail test); a touch clicks the application's toolbar button, so each
// starts exactly as it does from the toolbar. At most one is open.
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_window.h"

class kel_app_btn;
class kel_btn;

class kel_analyze : public kel_window {
public:
    static kel_analyze* new_del_instance(kel_obj* parent);
    ~kel_analyze() override;
    void on_delete(kas_event_t* e) override;

    std::vector<kel_app_btn*> app_btns;
    kel_btn* timing_btn = nullptr;
    int16_t next_x = 20;
    int16_t margin = 20;

private:
    explicit kel_analyze(kel_obj* parent);
    void add_app_btn(int id);
    void cb_app_btn(kas_event_t* e);
    void cb_timing(kas_event_t*);
};

// The timing-analysis entry after the applications: what a touch on it opens (empty: no entry).
struct TimingAnalyzeEntry {
    std::function<void()> open;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = TimingAnalyzeEntry;
        OSC_FILLS(open);
    }
};
// The entry the timing-analysis windows installed when they joined the screen.
TimingAnalyzeEntry& analyze_timing_entry();

// Application ids of the window's buttons, in order.
inline constexpr int kAnalyzeApps[5] = {2, 3, 13, 10, 14};
std::vector<kel_analyze*>& analyze_windows();
