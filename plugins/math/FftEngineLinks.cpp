#include "plugins/math/FftEngineLinks.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DeferredActions.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/YControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/acquire/acquire_modes.h"

#include <atomic>

namespace {
YModel* model_of(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_model(id) : nullptr;
}

std::atomic<FftEngineLinks*> g_links{nullptr};
} // namespace

void FftEngineLinks::read_held_record() {
    // One pass hands the held record to every open FFT: a setup load that opens all four asks
    // for it once. The stop itself asks before the run state reads stopped: the pass looks at
    // the state when it runs.
    static std::atomic<bool> posted{false};
    if (posted.exchange(true))
        return;
    const bool queued = post_deferred_action(
        [] {
            posted.store(false);
            AcquireControl* a = get_acquire_controller();
            if (AcquireSystem* s = get_acquire_system(); s && a && a->get_acq_status() == 0)
                s->read_hw_fft(true);
        },
        "fft_held_record");
    if (!queued)
        posted.store(false);
}

bool FftEngineLinks::acquisition_running() {
    AcquireControl* a = get_acquire_controller();
    return a && a->get_acq_status() != 0;
}

int FftEngineLinks::position(int id) {
    YModel* m = model_of(id);
    return m ? m->get_position() : 0;
}

int FftEngineLinks::coupling(int id) {
    YModel* m = model_of(id);
    return m ? m->get_coupling() : 0;
}

double FftEngineLinks::scale_per_div(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_scale_value(id) : 0.0;
}

bool FftEngineLinks::scale_index(int id, int* out) {
    YModel* m = model_of(id);
    if (!m || !out)
        return false;
    *out = m->get_scale();
    return true;
}

void FftEngineLinks::set_scale_index(int id, int index) {
    if (YModel* m = model_of(id))
        m->set_scale(static_cast<std::int8_t>(index), true);
}

void FftEngineLinks::push_command(int id) { hw_push_command(id); }

bool FftEngineLinks::controllers_exist() { return get_y_controller() && get_acquire_controller(); }

bool FftEngineLinks::channel_open(int id) {
    YModel* m = model_of(id);
    return m && m->get_active();
}

void FftEngineLinks::set_channel_active(int id, bool on) {
    if (YControl* y = get_y_controller())
        y->set_channel_active(id, on);
}

void FftEngineLinks::set_position(int id, int position) {
    if (YModel* m = model_of(id))
        m->set_position(static_cast<std::int16_t>(position), true);
}

void FftEngineLinks::reapply_scale_and_position(int id) {
    if (YControl* y = get_y_controller()) {
        y->adjust_scale(id, 0);
        y->move_position(id, 0);
    }
}

double FftEngineLinks::record_sample_rate() {
    AcquireControl* a = get_acquire_controller();
    const DATA_ZOOM_INFO* s = a ? a->get_source_info(0) : nullptr;
    return s ? s->get_sample_rate() : 0.0;
}

double FftEngineLinks::settings_sample_rate() {
    // The time base's entry of the scale table, not the record layout, whose merge follows a
    // new time base only when the acquisition takes it up (a reset over a slow record).
    AcquireSystem* s = get_acquire_system();
    XControl* x = get_x_controller();
    if (!s || !x)
        return 0.0;
    const std::int64_t merge = get_scale_merge(x->get_scale_index(0, false));
    return s->get_sample_rate() / static_cast<double>(merge < 1 ? 1 : merge);
}

std::int64_t FftEngineLinks::record_length() {
    AcquireControl* a = get_acquire_controller();
    const DATA_ZOOM_INFO* s = a ? a->get_source_info(0) : nullptr;
    return s ? s->End : 0;
}

void FftEngineLinks::set_manual_depth(std::uint32_t points) {
    if (AcquireControl* a = get_acquire_controller()) {
        a->set_acq_depth(1, true);
        a->set_memory_depth(points, true);
    }
}

bool FftEngineLinks::depth_setting_holds(std::int64_t points) {
    AcquireControl* a = get_acquire_controller();
    return a && a->get_acq_depth() == ACQ_DEPTH_FIXED && static_cast<std::int64_t>(a->get_memory_depth()) >= points;
}

void FftEngineLinks::prompt(int id) { show_prompt_default(id); }

bool FftEngineLinks::scan_or_roll() { return is_scan_or_roll(); }

float* FftEngineLinks::display_buffer(int id) {
    AcquireControl* a = get_acquire_controller();
    return a ? a->get_main_disp_buffer(id) : nullptr;
}

FftEngineLinks& fft_engine_links() {
    static FftEngineLinks core_answers;
    FftEngineLinks* l = g_links.load();
    return l ? *l : core_answers;
}

void set_fft_engine_links(FftEngineLinks* links) { g_links.store(links); }
