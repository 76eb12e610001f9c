#pragma once
// The ACQUIRE window: acquisition mode, memory depth, interpolation, averages and enhanced
// resolution. It holds no settings of its own: every control follows its acquisition cell,
// whoever changes it, and writes through the acquisition controller.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_window.h"

class kel_drop_btn_title;
class kel_knob_box;
class kel_label;
class kel_one_check_box;

// What the depth choice asks of the FFT and of the record now acquired. The window asks the
// channel order, the vertical system, the timing analysis and the pass/fail test itself; these
// two stay links because the window tests answer them (an FFT that needs a depth, a record of a
// known length) without an FFT or an acquisition. Empty entries answer as when no FFT is on and
// no record is held.
struct AcquireWindowLinks {
    // Points the enabled FFT channels need; -1 when no FFT channel is on (0: on, no need).
    std::function<long long()> fft_required_points;
    // Length of the record now acquired for a channel.
    std::function<std::uint32_t(int ch)> record_depth;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = AcquireWindowLinks;
        OSC_FILLS(fft_required_points);
        OSC_FILLS(record_depth);
    }
};
AcquireWindowLinks& acquire_window_links();

class kel_acquire_set : public kel_window {
public:
    static constexpr int kDepthItems = 8;
    static constexpr int kPromptFftDepth = 26;
    static constexpr int kPromptAnalyzeDepth = 99;

    static void new_del_instance(kel_obj* parent);
    static const std::vector<kel_acquire_set*>& list();

    // Points of depth list item i (0 automatic, 7 the maximum depth).
    static std::uint32_t depth_points(int i);
    // The item shown for the current setting.
    static int depth_index();
    // The first item from 1 whose depth holds the points; the maximum item when none does.
    static int depth_for_points(long long points);

    explicit kel_acquire_set(kel_obj* parent);
    ~kel_acquire_set() override;
    void on_help() override;

    void refresh();
    void update_visibility();
    void update_averages_text();
    void update_bandwidth_label();
    void on_depth_changed(kas_event_t*);
    void on_averages_changed(kas_event_t*);

    kel_drop_btn_title* mode = nullptr;
    kel_drop_btn_title* depth = nullptr;
    kel_one_check_box* interp = nullptr;
    kel_knob_box* averages = nullptr;
    kel_drop_btn_title* resolution = nullptr;
    kel_label* bandwidth = nullptr;
    std::string caption;

private:
    void build();
    void cb_mode(kas_event_t*);
    void on_mode_update(kas_event_t*);
    void on_depth_update(kas_event_t*);
    void cb_interp(kas_event_t*);
    void on_interp_update(kas_event_t*);
    void on_averages_update(kas_event_t*);
    void cb_resolution(kas_event_t*);
    void on_resolution_update(kas_event_t*);
    void on_bandwidth_update(kas_event_t*);
};

// "1.5MHz": 1 decimal, trailing zeros trimmed, with a k, M or G multiplier.
std::string format_hz(double hz);
