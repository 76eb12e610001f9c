#include "ui/10_3_inch/dock/kel_fft_dock_win.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "core/acquire/AcquireControl.h"
#include "core/hardware/DeferredActions.h"
#include "plugins/math/FFTControl.h"
#include "data/language/PromptManager.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_manualmark_line.h"
#include "ui/10_3_inch/dock/kel_waterfall_line.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"
#include "data/language/utility_basic_control.h"
#include "usr_lib/window_services.h"

namespace {

constexpr int kShortTitleWidth = 299;
constexpr int kManualMarkType = 2;
constexpr int kPromptDisabled = 42, kPromptWaterfallStopped = 43;
constexpr int kSpanStep = 3, kPanStep = 4;
// The waterfall line sits 5 pixels in from the drawing area's left edge.
constexpr int16_t kWaterfallLineX = 5;

bool is_fft_channel(int ch) { return ch >= 12 && ch <= 15; }

FFTControl* fft() { return fft_controller_exists() ? get_fft_controller() : nullptr; }

bool channel_on(int ch) {
    YControl* y = get_y_controller();
    YModel* m = y && ch >= 0 ? y->get_model(ch) : nullptr;
    return m && m->get_active();
}

// One re-application of a channel's FFT settings waits for the acquisition thread at a time:
// a burst of layouts (every window of a split resizes) asks for it once.
std::atomic<bool> reload_pending[4];

// The layout re-applies the record's rate and the frequency window, which drops the spectrum,
// the average and the holds: the engine's results, which the acquisition's render and the
// remote commands work under "mtxMainThread". The layout runs under "mtx_lvgl", after it in
// the lock order, so the acquisition thread does it at its next iteration (before it renders).
void request_reload(int ch) {
    std::atomic<bool>& pending = reload_pending[ch - 12];
    if (pending.exchange(true))
        return;
    const bool posted = post_deferred_action(
        [ch] {
            reload_pending[ch - 12].store(false);
            if (FFTControl* f = fft()) {
                f->reload_fft_param(ch, 0);
                f->refresh_fft(ch);
            }
        },
        "fft_window_reload");
    if (!posted)
        pending.store(false);
}

bool acquisition_stopped() {
    AcquireControl* a = get_acquire_controller();
    return a && a->get_acq_status() == ACQ_STATUS_STOP;
}

} // namespace

kel_fft_dock_win::kel_fft_dock_win(int channel) {
    mark_line = nullptr;
    mark_channel = 4;
    FFTControl* f = fft();
    AcquireControl* a = get_acquire_controller();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    if (f && a) {
        fft_channel = (int16_t)channel;
        waterfall_line = new kel_waterfall_line(bg, 0, (uint16_t)channel);
        if (waterfall_line->obj)
            lv_obj_add_flag(waterfall_line->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        waterfall_line->set_hidden(true);
        waterfall_line->add_event(get_event_gesture(), this, &kel_fft_dock_win::cb_waterfall_gesture);
        waterfall_line->add_event(get_event_update(), this, &kel_fft_dock_win::cb_waterfall_update);
        f->bind_fft_displaymode(channel, waterfall_line);
        f->bind_fft_slicesel(channel, waterfall_line);
        a->bind_acq_status(waterfall_line);
        if (YControl* y = get_y_controller())
            for (int c = 0; c < 4; ++c)
                if (YModel* m = y->get_model(c))
                    m->bind_active(waterfall_line);
        waterfall_line->set_pos(kWaterfallLineX, wave_win ? wave_win->get_waterfall_pos() : 0);
    }
    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_fft_dock_win::cb_window_update);
    create_manual_mark(channel);
    if (f)
        f->set_manual_mark_pos(channel, f->get_manual_mark_pos(channel) / 2);
    add_setting_btn();
}

kel_fft_dock_win::~kel_fft_dock_win() {
    waterfall_update.cancel();
    mark_update.cancel();
}

void kel_fft_dock_win::cb_window_update(kas_event_t*) {
    if (is_fft_channel(fft_channel)) {
        char t[16];
        std::snprintf(t, sizeof t, "FFT%d", fft_channel - 11);
        set_title(t);
    }
}

void kel_fft_dock_win::create_manual_mark(int channel) {
    if (!is_fft_channel(channel))
        return;
    mark_channel = (int16_t)channel;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    mark_line = new kel_manualmark_line(bg, 0, (uint8_t)channel);
    if (mark_line->obj)
        lv_obj_add_flag(mark_line->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    mark_line->set_hidden(true);
    if (FFTControl* f = fft()) {
        f->bind_fft_mark_trace_type(channel, mark_line);
        f->bind_manual_peak(channel, mark_line);
        f->bind_fft_displaymode(channel, mark_line);
    }
    mark_line->add_event(get_event_update(), this, &kel_fft_dock_win::cb_mark_update);
    mark_line->add_event(get_event_gesture(), this, &kel_fft_dock_win::cb_mark_gesture);
    place_manual_mark();
}

void kel_fft_dock_win::place_manual_mark() {
    FFTControl* f = fft();
    if (!mark_line || !f)
        return;
    const int x = f->get_manual_mark_pos(mark_channel) + 3;
    const int y = f->get_fft_displaymode(mark_channel) == 1 ? y_off + wave_h / 2 : 0;
    mark_line->set_pos((int16_t)x, (int16_t)y);
}

void kel_fft_dock_win::update_manual_mark() {
    FFTControl* f = fft();
    if (!mark_line || !f)
        return;
    DEBUG_PRINT("\n 111 kel_wave_dock_win :: manual_mark_cb  MathId = %d \n", mark_channel);
    mark_line->set_hidden(f->get_fft_mark_trace_type(mark_channel) != kManualMarkType);
    place_manual_mark();
}

void kel_fft_dock_win::manual_mark_move(int delta) {
    FFTControl* f = fft();
    if (!f)
        return;
    DEBUG_PRINT(" manual_mark_move    MathId = %d \n", mark_channel);
    int pos = (int)(delta + f->get_manual_mark_pos(mark_channel) + 0.5);
    pos = std::max(0, std::min(pos, wave_w - 1));
    if (wave_win)
        wave_win->set_manualmark_pos((int16_t)pos, false);
    DEBUG_PRINT("manual_mark_move  MathId = %d   Pos = %d\n", mark_channel, pos);
    f->set_manual_mark_pos(mark_channel, pos);
    place_manual_mark();
}

void kel_fft_dock_win::cb_mark_gesture(kas_event_t* e) {
    const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e));
    if (g && (g->type == 5 || g->type == 6))
        manual_mark_move(g->value);
}

// The slice can be chosen only on stopped data, with the source open and the waterfall shown.
void kel_fft_dock_win::update_waterfall_line() {
    if (!waterfall_line)
        return;
    FFTControl* f = fft();
    if (!f || !get_acquire_controller() || !acquisition_stopped()) {
        waterfall_line->set_hidden(true);
        return;
    }
    const int src = f->get_fft_src(fft_channel);
    if (src > 15 || !channel_on(src) || f->get_fft_displaymode(fft_channel) != 1) {
        waterfall_line->set_hidden(true);
    } else {
        waterfall_line->set_hidden(false);
        waterfall_line->set_width((int16_t)(wave_w - 3));
    }
    const int h = wave_h;
    int wrapped = 0;
    const int count = f->get_fft_slice_count(fft_channel, &wrapped);
    const int e = f->get_fft_slice(fft_channel);
    const int16_t pos = (int16_t)(h / 2 - e - 1);
    if (wave_win)
        wave_win->set_waterfall_pos(pos, false);
    f->set_waterfall_limit(fft_channel, wrapped ? h / 2 - 1 : count);
    f->set_waterfall_range(fft_channel, e, -1);
    waterfall_line->set_pos(kWaterfallLineX, wave_win ? wave_win->get_waterfall_pos() : pos);
}

// The line follows the finger: dragging it up selects older slices. The slice stays within
// 1 and what is stored, also while nothing is stored yet.
void kel_fft_dock_win::waterfall_gesture(const GestureEvent& g) {
    FFTControl* f = fft();
    if (!f || !waterfall_line || (g.type != 7 && g.type != 8))
        return;
    const int top = wave_h / 2 - 1;
    int wrapped = 0;
    const int count = f->get_fft_slice_count(fft_channel, &wrapped);
    const int limit = wrapped ? top : count;
    const int e = std::max(1, std::min(f->get_fft_slice(fft_channel) - g.value, limit));
    const int16_t pos = (int16_t)(top - e);
    if (wave_win)
        wave_win->set_waterfall_pos(pos, false);
    f->set_waterfall_range(fft_channel, e, top);
    f->set_fft_slicesel(fft_channel, e, false);
    waterfall_line->set_pos(kWaterfallLineX, wave_win ? wave_win->get_waterfall_pos() : pos);
}

void kel_fft_dock_win::cb_waterfall_gesture(kas_event_t* e) {
    if (const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e)))
        waterfall_gesture(*g);
}

void kel_fft_dock_win::gesture_handle(kas_event_t* e) {
    if (const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e)))
        handle_gesture(*g);
}

void kel_fft_dock_win::handle_gesture(const GestureEvent& g) {
    FFTControl* f = fft();
    YControl* y = get_y_controller();
    if (!f || !y)
        return;
    const int ch = fft_channel;
    switch (g.type) {
    case 7:
    case 8: {
        // A drag over the full background height moves the channel by 4000 position units; a
        // background of 3 pixels or less has no height to divide by and moves nothing.
        const int h = (background ? background->get_height() : get_height()) - 3;
        if (h > 0)
            y->move_position(ch, -(int)(g.value / (h / 4000.0)));
        f->request_redisplay();
        f->redraw(ch);
        return;
    }
    case 13:
    case 15:
        y->adjust_scale(ch, g.type == 15 ? 1 : -1);
        break;
    case 5:
    case 6:
    case 14:
    case 16: {
        const int mode = f->get_fft_displaymode(ch);
        if (mode == 1 && acquisition_stopped()) {
            show_prompt(kPromptWaterfallStopped, 2, PROMPT_LEVEL_AUTO, 5);
            return;
        }
        if (mode != 0) {
            show_prompt(kPromptDisabled, 2, PROMPT_LEVEL_AUTO, 5);
            return;
        }
        if (g.type == 5 || g.type == 6)
            f->step_fft_freq(ch, kPanStep, -g.value);
        else
            f->step_fft_freq(ch, kSpanStep, g.type == 14 ? -g.value : g.value);
        break;
    }
    default:
        break;
    }
    f->redraw(ch);
}

void kel_fft_dock_win::handle_key(uint32_t key_value) {
    const int key = (int)(key_value & 0xFFFF);
    if (key != KAE_KEY_KNOB_A_LEFT && key != KAE_KEY_KNOB_A_RIGHT)
        return;
    FFTControl* f = fft();
    if (!f || !is_fft_channel(mark_channel) || !channel_on(mark_channel) ||
        f->get_fft_mark_trace_type(mark_channel) != kManualMarkType)
        return;
    // One pixel per event, whatever the knob's step count.
    manual_mark_move(key == KAE_KEY_KNOB_A_LEFT ? -1 : 1);
}

void kel_fft_dock_win::on_layout() {
    if (!get_y_controller() || fft_channel > 15 || !channel_on(fft_channel))
        return;
    kel_wave_dock_win::on_layout();
    const int h = (background ? background->get_height() : get_height()) - 3;
    if (pos_label && h > 0)
        pos_label->set_geometry((uint16_t)h, (uint16_t)(h / 2));
    if (fft() && is_fft_channel(fft_channel))
        request_reload(fft_channel);
    update_title();
    // The lines depend on the drawing area's size.
    place_manual_mark();
    waterfall_update.request();
}

void kel_fft_dock_win::on_source_added() {
    const int id = source_id;
    if (is_fft_channel(id)) {
        char t[16];
        std::snprintf(t, sizeof t, "FFT%d", id - 11);
        set_title(t);
    }
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    pos_label = new kel_ch_pos_label(bg, id);
    if (kel_label* t = get_title_label())
        t->add_event(get_event_update(), this, &kel_fft_dock_win::cb_expression_changed);
    update_title();
    update_cursor_visible();
}

void kel_fft_dock_win::cb_expression_changed(kas_event_t*) {
    ERROR_PRINT("cb_expression_changed\r\n");
    update_title();
}

void kel_fft_dock_win::update_title() {
    kel_obj* bar = get_title_bar();
    const int w = bar ? bar->get_width() : get_width();
    if (w > kShortTitleWidth || !is_fft_channel(fft_channel))
        return;
    char t[16];
    std::snprintf(t, sizeof t, "FFT%d", fft_channel - 11);
    set_title(t);
}

void kel_fft_dock_win::update_cursor_visible() {
    for (kel_cursor_line* h : {cursor_xa, cursor_xb, cursor_ya, cursor_yb})
        if (h)
            h->set_hidden(true);
}

void kel_fft_dock_win::on_setting() {
    open_channel_settings(fft_channel);
    DEBUG_PRINT("kel_fft_dock_win::handle_setting_click\r\n");
}

void kel_fft_dock_win::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("FFT");
}
