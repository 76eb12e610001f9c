#include "ui/10_3_inch/acquire/kel_acquire_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/vertical/YControl.h"
#include "plugins/pass_fail/pass_fail_links.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {

std::vector<kel_acquire_set*> g_list;
constexpr int kAverage = 3, kEnhanced = 4, kMaxAverCode = 12;
constexpr std::uint32_t kDepths[7] = {0, 25000, 250000, 500000, 5000000, 50000000, 100000000};

int16_t bottom_of(kel_obj* o) {
    o->update_layout();
    return (int16_t)(o->get_y() + o->get_height());
}

AcquireControl* acq() { return get_acquire_controller(); }

std::uint32_t record_depth(int ch) {
    auto& l = acquire_window_links();
    return l.record_depth ? l.record_depth(ch) : 0;
}

// An analog channel on with the custom bandwidth limit.
bool bw_mode2_active() {
    YControl* y = get_y_controller();
    return y && y->has_custom_bandwidth_channel();
}

bool analyze_running() {
    AnalyzeControl* c = AnalyzeControl::instance();
    return c && c->get_analyze_state() == 1;
}

} // namespace

AcquireWindowLinks& acquire_window_links() {
    static AcquireWindowLinks l;
    return l;
}

std::string format_hz(double hz) {
    static const struct {
        double scale;
        const char* prefix;
    } units[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}};
    for (const auto& u : units) {
        if (hz >= u.scale || u.scale == 1) {
            char buf[20];
            std::snprintf(buf, sizeof buf, "%.1f", hz / u.scale);
            std::string s = buf;
            if (s.find('.') != std::string::npos) {
                while (s.back() == '0')
                    s.pop_back();
                if (s.back() == '.')
                    s.pop_back();
            }
            return s + u.prefix + "Hz";
        }
    }
    return {};
}

const std::vector<kel_acquire_set*>& kel_acquire_set::list() { return g_list; }

void kel_acquire_set::new_del_instance(kel_obj* parent) {
    if (g_list.empty()) {
        new kel_acquire_set(parent);
        return;
    }
    for (kel_acquire_set* w : std::vector<kel_acquire_set*>(g_list))
        w->close();
}

std::uint32_t kel_acquire_set::depth_points(int i) {
    if (i >= 0 && i < 7)
        return kDepths[i];
    AcquireControl* a = acq();
    return a ? a->get_max_memory_depth() : 0;
}

int kel_acquire_set::depth_index() {
    AcquireControl* a = acq();
    if (!a || a->get_acq_depth() == 0)
        return 0;
    if (bw_mode2_active())
        return 7;
    const std::uint32_t d = a->get_memory_depth();
    for (int i = 1; i < 7; ++i)
        if (d == kDepths[i])
            return i;
    if (d == 125000000u || d == 250000000u || d == 500000000u)
        return 7;
    return 0;
}

// Past the last item stands the maximum depth itself, item 7: nothing may read beyond it.
int kel_acquire_set::depth_for_points(long long points) {
    for (int k = 1; k < kDepthItems; ++k)
        if ((long long)depth_points(k) >= points)
            return k;
    return kDepthItems - 1;
}

kel_acquire_set::kel_acquire_set(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "ACQUIRE", true, true, true) {
    set_size(500, 300);
    build();
}

kel_acquire_set::~kel_acquire_set() { g_list.erase(std::remove(g_list.begin(), g_list.end(), this), g_list.end()); }

void kel_acquire_set::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("ACQUIRE");
}

void kel_acquire_set::build() {
    set_exclude(5, false);
    enable_title_drag();
    set_pos(260, 140);
    g_list.push_back(this);
    kel_obj* bg = get_background() ? static_cast<kel_obj*>(get_background()) : this;
    AcquireControl* a = acq();
    const int16_t half = 250;

    int n = fill_options(0);
    mode = new kel_drop_btn_title(bg, row_text(0), std::max(n - 2, 1), option_texts, 1, 160, 0);
    mode->set_pos(10, 10);
    mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_acquire_set::cb_mode);
    mode->add_event(get_event_update(), this, &kel_acquire_set::on_mode_update);

    n = fill_options(1);
    depth = new kel_drop_btn_title(bg, row_text(1), std::max(n - 1, 1), option_texts, 1, 140, 0);
    depth->set_pos(mode->get_x(), (int16_t)(bottom_of(mode) + 20));
    depth->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_acquire_set::on_depth_changed);
    depth->add_event(get_event_update(), this, &kel_acquire_set::on_depth_update);

    n = fill_options(2);
    interp = new kel_one_check_box(bg, row_text(2), n, option_texts, 1, 0);
    interp->set_pos(depth->get_x(), (int16_t)(bottom_of(depth) + 20));
    interp->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_acquire_set::cb_interp);
    interp->add_event(get_event_update(), this, &kel_acquire_set::on_interp_update);

    averages = new kel_knob_box(bg, row_text(3), 1);
    averages->set_pos(half, mode->get_y());
    averages->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_acquire_set::on_averages_changed);
    averages->add_event(get_event_update(), this, &kel_acquire_set::on_averages_update);

    n = fill_options(4);
    resolution = new kel_drop_btn_title(bg, row_text(4), n, option_texts, 1, 140, 0);
    resolution->set_pos(half, interp->get_y());
    resolution->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_acquire_set::cb_resolution);
    resolution->add_event(get_event_update(), this, &kel_acquire_set::on_resolution_update);

    caption = row_text(5);
    bandwidth = new kel_label(bg, 16, caption.c_str());
    bandwidth->set_pos(resolution->get_x(), (int16_t)(bottom_of(resolution) + 8));
    bandwidth->add_event(get_event_update(), this, &kel_acquire_set::on_bandwidth_update);

    if (a) {
        a->bind_acq_mode(mode);
        a->bind_acq_depth(depth);
        a->bind_acq_interp_mode(interp);
        a->bind_acq_aver_num(averages);
        a->bind_enhanced_res(resolution);
        a->bind_sample_time(bandwidth);
    }
    refresh();
    update_bandwidth_label();
}

void kel_acquire_set::refresh() {
    AcquireControl* a = acq();
    if (!a)
        return;
    mode->set_selected(a->get_acq_mode());
    update_visibility();
    depth->set_selected(depth_index());
    interp->set_selected(a->get_acq_interp_mode());
    update_averages_text();
    resolution->set_selected(a->get_enhanced_res());
    const bool mode2 = bw_mode2_active();
    for (int i = 0; i < kDepthItems; ++i)
        depth->set_list_hidden(i, mode2 && i >= 1 && i <= 6);
}

void kel_acquire_set::update_visibility() {
    const int m = mode->get_selected();
    averages->set_hidden(m != kAverage);
    resolution->set_hidden(m != kEnhanced);
    bandwidth->set_hidden(m != kEnhanced);
}

void kel_acquire_set::update_averages_text() {
    AcquireControl* a = acq();
    if (!a)
        return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", 1 << (a->get_acq_aver_num() + 1));
    averages->set_text(buf);
}

void kel_acquire_set::update_bandwidth_label() {
    AcquireControl* a = acq();
    const double x = a ? a->get_eres_bandwidth(a->get_enhanced_res()) : 0;
    if (x <= 0) {
        bandwidth->set_text("");
        return;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s\xE2\x89\x88%s@-3dB", caption.c_str(), format_hz(x).c_str());
    bandwidth->set_text(buf);
}

void kel_acquire_set::cb_mode(kas_event_t*) {
    if (AcquireControl* a = acq())
        a->set_acq_mode(mode->get_selected(), true);
    update_visibility();
}

void kel_acquire_set::on_mode_update(kas_event_t*) {
    AcquireControl* a = acq();
    if (!a)
        return;
    DEBUG_PRINT("kel_acquire_set----value = %d\n", (int)a->get_acq_mode());
    mode->set_selected(a->get_acq_mode());
    update_visibility();
}

void kel_acquire_set::on_depth_update(kas_event_t*) { depth->set_selected(depth_index()); }

void kel_acquire_set::on_depth_changed(kas_event_t*) {
    AcquireControl* a = acq();
    if (!a)
        return;
    auto& l = acquire_window_links();
    const int ch = (int)ChannelOrder::instance().get_current_channel();
    std::uint32_t p = depth_points(depth->get_selected());
    int fixed = p != 0 ? 1 : 0;
    const long long d = l.fft_required_points ? l.fft_required_points() : -1;
    if (d > 0) {
        const int k = depth_for_points(d);
        p = depth_points(k);
        depth->set_selected(k);
        show_prompt(kPromptFftDepth, 2, 6, 5);
        fixed = 1;
    }
    if (analyze_running()) {
        show_prompt(kPromptAnalyzeDepth, 2, 6, 5);
        a->set_acq_depth(a->get_acq_depth(), true);
        p = record_depth(ch);
    } else {
        a->set_acq_depth(d == 0 ? 1 : fixed, true);
        if (p == 0 || d == 0)
            p = record_depth(ch);
    }
    a->set_memory_depth(p, true);
    if (pass_fail_links::on())
        pass_fail_links::set_operation(0, true);
}

void kel_acquire_set::on_averages_changed(kas_event_t*) {
    AcquireControl* a = acq();
    if (!a)
        return;
    int n = a->get_acq_aver_num();
    if (averages->get_event_value() != kel_knob_box::kStepDown)
        n = n >= kMaxAverCode ? 0 : n + 1;
    else
        n = n <= 0 ? kMaxAverCode : n - 1;
    a->set_acq_aver_num(n, true);
}

void kel_acquire_set::on_averages_update(kas_event_t*) { update_averages_text(); }

void kel_acquire_set::cb_interp(kas_event_t*) {
    if (AcquireControl* a = acq())
        a->set_acq_interp_mode(interp->get_selected(), true);
}
void kel_acquire_set::on_interp_update(kas_event_t*) {
    if (AcquireControl* a = acq())
        interp->set_selected(a->get_acq_interp_mode());
}
void kel_acquire_set::cb_resolution(kas_event_t*) {
    if (AcquireControl* a = acq())
        a->set_enhanced_res(resolution->get_selected(), true);
}
void kel_acquire_set::on_resolution_update(kas_event_t*) {
    if (AcquireControl* a = acq())
        resolution->set_selected(a->get_enhanced_res());
    update_bandwidth_label();
}
void kel_acquire_set::on_bandwidth_update(kas_event_t*) { update_bandwidth_label(); }
