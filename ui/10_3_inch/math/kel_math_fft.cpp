#include "ui/10_3_inch/math/kel_math_fft.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/acquire/AcquireControl.h"
#include "usr_lib/Assistant.h"
#include "plugins/math/FFTControl.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "ui/10_3_inch/math/kel_marklist_result.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "widgets/row_fit.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/math/math_page_texts.h"
#include "platform/mono_clock.h"

namespace {
constexpr std::int16_t kUnitHz = 2;
constexpr int kFreqKeyboard = 1, kNumberKeyboard = 7;
constexpr int kPromptWaterfallStopped = 43, kPromptLimit = 49;
constexpr double kSpanCap = 2.5e9;
constexpr int kWrappedSlices = 212;
constexpr uint32_t kBusyPollMs = 10;
// Step kinds of the controller's frequency stepping.
constexpr int kStepStart = 0, kStepEnd = 1, kStepCentre = 2, kStepSpan = 3;
} // namespace

kel_math_fft::kel_math_fft(kel_obj* parent, uint8_t ch, int16_t height)
    : kel_page(parent, "MATH_FFT"), close_list([ch] { kel_marklist_result::close_for_channel(ch); }) {
    text_buf = new char[50]();
    channel = ch;
    view_height = height;
    fft = fft_controller_exists() ? get_fft_controller() : nullptr;
    if (!fft)
        return;
    if (parent && parent->obj) {
        lv_obj_update_layout(parent->obj);
        set_width(parent->get_width());
    }
    build();
}

kel_math_fft::~kel_math_fft() {
    if (busy_timer)
        lv_timer_del(busy_timer);
    delete[] text_buf;
}

void kel_math_fft::build() {
    const int16_t w = get_width();
    tabview = new kel_tabview(this, w, view_height, 2, 0);
    const char* const names[2] = {page_row_caption(this, 0), page_row_caption(this, 1)};
    tabview->set_btn_texts(2, names);
    tabview->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_tab);
    tabview->set_active(fft->get_fft_tab(channel));
    build_spectrum_tab();
    build_marks_tab();
    // A row whose choice buttons grew with their captions ("Center/Span") moves apart.
    for (int i = 0; i < 2; ++i)
        if (kel_obj* tab = tabview->get_tab(i); tab && tab->obj)
            fit_control_rows(tab->obj, static_cast<lv_coord_t>(w - 12));
}

void kel_math_fft::cb_tab(kas_event_t*) { fft->set_fft_tab(channel, tabview->get_active()); }

// ---- helpers ---------------------------------------------------------------------------------

bool kel_math_fft::acquisition_stopped() const {
    AcquireControl* a = get_acquire_controller();
    return !a || a->get_acq_status() == ACQ_STATUS_STOP;
}

int kel_math_fft::knob_step(kel_knob_box* box) const { return box->get_event_value() == kel_knob_box::kStepUp ? 1 : -1; }

double kel_math_fft::typed_value(std::int16_t unit) const {
    Assistant a;
    a.set_value(0, unit, MULTIPLE_UNITY);
    return a.parse_value(text_buf, static_cast<int>(std::strlen(text_buf)));
}

void kel_math_fft::set_box_hz(kel_knob_box* box, double hz, int sig) {
    format_value_text(text_buf, 50, hz, kUnitHz, sig, true);
    box->set_text(text_buf);
}

int kel_math_fft::slice_limit() const {
    int wrapped = 0;
    const int count = fft->get_fft_slice_count(channel, &wrapped);
    return wrapped ? kWrappedSlices : count;
}

kel_knob_box* kel_math_fft::frequency_box(kel_obj* tab, int entry, double value, int sig) {
    auto* box = new kel_knob_box(tab, page_row_caption(this, entry), 0);
    set_box_hz(box, value, sig);
    keyboard_limits l;
    l.type = kFreqKeyboard;
    l.title = page_row_caption(this, entry);
    box->enable_keyboard_input(l, text_buf, 20);
    return box;
}

static int16_t below(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + 13);
}

// ---- spectrum tab ----------------------------------------------------------------------------

void kel_math_fft::build_spectrum_tab() {
    kel_obj* tab = tabview->get_tab(0);
    const int16_t w = get_width();
    const uint32_t upd = get_event_update();
    AcquireControl* a = get_acquire_controller();
    YControl* y = get_y_controller();

    std::vector<const char*> opts = page_row_options(this, 2);
    source = new kel_drop_btn_title(tab, page_row_caption(this, 2), static_cast<int>(opts.size()), opts.data(), 0, 140, 0);
    source->set_pos(10, 10);
    fft->bind_fft_src(channel, source);
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_source);
    source->add_event(upd, this, &kel_math_fft::cb_source_update);
    source->set_selected(fft->get_fft_src(channel));

    opts = page_row_options(this, 3);
    freq_mode = new kel_one_check_box(tab, page_row_caption(this, 3), static_cast<int>(opts.size()), opts.data(), 0, 0);
    freq_mode->set_check_look(true);
    freq_mode->set_btn_width(120);
    freq_mode->set_pos(10, below(source));
    fft->bind_fft_freqmode(channel, freq_mode);
    freq_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_freq_mode_changed);
    freq_mode->add_event(upd, this, &kel_math_fft::update_freq_mode_changed_cb);
    freq_mode->set_selected(fft->get_fft_freqmode(channel));

    const int16_t mode_below = below(freq_mode);
    centre = frequency_box(tab, 4, fft->get_fft_centerfreq(channel), 0);
    centre->set_pos(10, mode_below);
    fft->bind_fft_centerfreq(channel, centre);
    centre->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_centre_knob);
    centre->add_event(get_event_keyboard(), this, &kel_math_fft::cb_fft_centerfreq_input);
    centre->add_event(upd, this, &kel_math_fft::cb_centre_update);
    update_centre_limits();

    const int16_t centre_below = below(centre);
    span = frequency_box(tab, 5, fft->get_fft_freqbw(channel), 0);
    span->set_pos(10, centre_below);
    fft->bind_fft_freqbw(channel, span);
    span->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_span_knob);
    span->add_event(get_event_keyboard(), this, &kel_math_fft::cb_span_input);
    span->add_event(upd, this, &kel_math_fft::cb_span_update);
    update_span_limits();

    // Start and end show their value rounded to the millihertz.
    auto rounded = [this](double v) {
        std::snprintf(text_buf, 50, "%3.3lf", v);
        return typed_value(kUnitHz);
    };
    start = frequency_box(tab, 6, rounded(fft->get_fft_startfreq(channel)), 0);
    start->set_pos(10, mode_below);
    start->set_hidden(true);
    fft->bind_fft_startfreq(channel, start);
    start->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_start_knob);
    start->add_event(get_event_keyboard(), this, &kel_math_fft::cb_start_input);
    start->add_event(upd, this, &kel_math_fft::cb_start_update);
    update_start_limits();

    end = frequency_box(tab, 7, rounded(fft->get_fft_endfreq(channel)), 0);
    end->set_pos(10, centre_below);
    end->set_hidden(true);
    fft->bind_fft_endfreq(channel, end);
    end->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_end_knob);
    end->add_event(get_event_keyboard(), this, &kel_math_fft::cb_end_input);
    end->add_event(upd, this, &kel_math_fft::cb_end_update);
    update_end_limits();
    for (int c = 0; c < 4 && y; ++c)
        if (YModel* m = y->get_model(c)) {
            m->bind_active(span);
            m->bind_active(end);
        }
    fft->set_fft_freqmode(channel, fft->get_fft_freqmode(channel), true);

    opts = page_row_options(this, 8);
    window = new kel_drop_btn_title(tab, page_row_caption(this, 8), static_cast<int>(opts.size()), opts.data(), 0, 160, 0);
    window->set_pos(10, below(end));
    fft->bind_fft_win(channel, window);
    window->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_window);
    window->add_event(upd, this, &kel_math_fft::cb_window_update);
    window->set_selected(fft->get_fft_win(channel));

    opts = page_row_options(this, 9);
    points = new kel_drop_btn_title(tab, page_row_caption(this, 9), static_cast<int>(opts.size()), opts.data(), 0, 140, 0);
    points->set_pos(static_cast<int16_t>(w / 2), 10);
    fft->bind_fft_points(channel, points);
    fft->bind_fft_displaymode(channel, points);
    if (a)
        a->bind_acq_status(points);
    points->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_points);
    points->add_event(upd, this, &kel_math_fft::cb_points_update);
    points->set_selected(fft->get_fft_points(channel));
    for (int i = 2; i < points->get_count(); ++i)
        points->set_list_disabled(i, fft->get_fft_displaymode(channel) != 0);

    opts = page_row_options(this, 11);
    unit = new kel_one_check_box(tab, page_row_caption(this, 11), static_cast<int>(opts.size()), opts.data(), 0, 0);
    unit->set_check_look(true);
    unit->set_btn_width(120);
    unit->set_pos(static_cast<int16_t>(w / 2), below(points));
    fft->bind_fft_unit(channel, unit);
    unit->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_unit);
    unit->add_event(upd, this, &kel_math_fft::cb_unit_update);
    unit->set_selected(fft->get_fft_unit(channel));

    scale = new kel_ch_scale_fft(tab, page_row_caption(this, 12), channel, 0);
    scale->set_pos(static_cast<int16_t>(w / 2), below(unit));
    scale->add_event(upd, this, &kel_math_fft::cb_scale_update);

    position = new kel_ch_zero_pos(tab, page_row_caption(this, 13), channel, 0);
    position->set_pos(static_cast<int16_t>(w / 2), below(scale));

    waterfall = new kel_switch(tab, page_row_caption(this, 14), 0);
    waterfall->set_pos(static_cast<int16_t>(w / 2), below(position));
    if (a)
        a->bind_acq_status(waterfall);
    fft->bind_fft_displaymode(channel, waterfall);
    fft->bind_fft_points(channel, waterfall);
    waterfall->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_waterfall);
    waterfall->add_event(upd, this, &kel_math_fft::cb_waterfall_update);
    waterfall->set_checked(fft->get_fft_displaymode(channel) != 0);
    update_waterfall_switch_state();

    slice = new kel_knob_box(tab, page_row_caption(this, 15), 0);
    slice->set_pos(static_cast<int16_t>(w / 2), below(waterfall));
    fft->bind_fft_slicesel(channel, slice);
    if (a)
        a->bind_acq_status(slice);
    slice->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_slice_knob);
    slice->add_event(get_event_keyboard(), this, &kel_math_fft::cb_slice_input);
    slice->add_event(upd, this, &kel_math_fft::cb_slice_update);
    keyboard_limits l;
    l.type = kNumberKeyboard;
    l.title = page_row_caption(this, 15);
    l.def_value = 1;
    l.max_value = slice_limit();
    l.min_value = 1;
    slice->enable_keyboard_input(l, text_buf, 20);
    std::snprintf(text_buf, 50, "%d", fft->get_fft_slice(channel) + 1);
    slice->set_text(text_buf);
    slice->set_hidden(!(fft->get_fft_displaymode(channel) != 0 && acquisition_stopped()));
    update_freq_mode_changed_cb(nullptr);
}

void kel_math_fft::cb_source(kas_event_t*) { fft->set_fft_src(channel, source->get_selected(), true); }
void kel_math_fft::cb_source_update(kas_event_t*) { source->set_selected(fft->get_fft_src(channel)); }
void kel_math_fft::cb_window(kas_event_t*) { fft->set_fft_win(channel, window->get_selected(), true); }
void kel_math_fft::cb_window_update(kas_event_t*) { window->set_selected(fft->get_fft_win(channel)); }

// ---- frequency window ------------------------------------------------------------------------

void kel_math_fft::cb_freq_mode_changed(kas_event_t*) {
    const int m = freq_mode->get_selected();
    fft->set_fft_freqmode(channel, m, true);
    fft->set_fft_keep_results(channel, 1);
    double c = fft->get_fft_centerfreq(channel), s = fft->get_fft_freqbw(channel);
    double a = fft->get_fft_startfreq(channel), e = fft->get_fft_endfreq(channel);
    if (m == 1) {
        a = c - s / 2;
        e = a + s;
        fft->set_fft_startfreq(channel, true, a);
        fft->set_fft_endfreq(channel, true, e);
    } else {
        s = e - a;
        c = a + s / 2;
        fft->set_fft_centerfreq(channel, c);
        fft->set_fft_freqbw(channel, s);
    }
    start->set_hidden(m != 1);
    end->set_hidden(m != 1);
    centre->set_hidden(m == 1);
    span->set_hidden(m == 1);
    set_box_hz(centre, c, 0);
    set_box_hz(span, s, 0);
    set_box_hz(start, a, 0);
    set_box_hz(end, e, 0);
    fft->set_fft_keep_results(channel, 0);
}

void kel_math_fft::update_freq_mode_changed_cb(kas_event_t*) {
    const int m = fft->get_fft_freqmode(channel);
    freq_mode->set_selected(m);
    if (!start)
        return;
    start->set_hidden(m != 1);
    end->set_hidden(m != 1);
    centre->set_hidden(m == 1);
    span->set_hidden(m == 1);
}

bool kel_math_fft::waterfall_blocked() {
    if (fft->get_fft_displaymode(channel) == 1 && acquisition_stopped()) {
        show_prompt(kPromptWaterfallStopped, 2, PROMPT_LEVEL_AUTO, 5);
        return true;
    }
    return false;
}

void kel_math_fft::cb_centre_knob(kas_event_t*) {
    if (waterfall_blocked())
        return;
    fft->step_fft_freq(channel, kStepCentre, knob_step(centre));
    fft->step_fft_freq(channel, kStepSpan, 0);
}

void kel_math_fft::cb_fft_centerfreq_input(kas_event_t*) {
    if (waterfall_blocked())
        return;
    fft->set_fft_centerfreq(channel, typed_value(kUnitHz));
    fft->step_fft_freq(channel, kStepCentre, 0);
    fft->step_fft_freq(channel, kStepSpan, 0);
}

void kel_math_fft::cb_span_knob(kas_event_t*) {
    if (waterfall_blocked())
        return;
    fft->step_fft_freq(channel, kStepSpan, knob_step(span));
}

void kel_math_fft::cb_span_input(kas_event_t*) {
    if (waterfall_blocked())
        return;
    const double v = typed_value(kUnitHz);
    fft->set_fft_freqbw(channel, v);
    if (fft->step_fft_freq(channel, kStepSpan, 0) != v)
        show_prompt(kPromptLimit, 2, PROMPT_LEVEL_AUTO, 5);
}

void kel_math_fft::cb_start_knob(kas_event_t*) {
    if (waterfall_blocked())
        return;
    const double f = fft->step_fft_freq(channel, kStepStart, knob_step(start));
    fft->set_fft_startfreq(channel, true, f);
}

void kel_math_fft::cb_start_input(kas_event_t*) {
    if (waterfall_blocked())
        return;
    const double v = typed_value(kUnitHz);
    const double e = fft->get_fft_endfreq(channel);
    fft->set_fft_startfreq(channel, false, v >= e ? e - 100000 : v);
    const double f = fft->step_fft_freq(channel, kStepStart, 0);
    fft->set_fft_startfreq(channel, true, f);
}

void kel_math_fft::cb_end_knob(kas_event_t*) {
    if (waterfall_blocked())
        return;
    const double f = fft->step_fft_freq(channel, kStepEnd, knob_step(end));
    fft->set_fft_endfreq(channel, true, f);
}

void kel_math_fft::cb_end_input(kas_event_t*) {
    if (waterfall_blocked())
        return;
    const double v = typed_value(kUnitHz);
    fft->set_fft_endfreq(channel, false, std::max(v, fft->get_fft_bin_width(channel)));
    const double f = fft->step_fft_freq(channel, kStepEnd, 0);
    fft->set_fft_endfreq(channel, true, f);
}

void kel_math_fft::cb_centre_update(kas_event_t*) {
    update_centre_limits();
    set_box_hz(centre, fft->get_fft_centerfreq(channel), 0);
}

void kel_math_fft::cb_span_update(kas_event_t*) {
    update_span_limits();
    set_box_hz(span, fft->get_fft_freqbw(channel), 0);
}

void kel_math_fft::cb_start_update(kas_event_t*) {
    update_start_limits();
    set_box_hz(start, fft->get_fft_startfreq(channel), 6);
}

void kel_math_fft::cb_end_update(kas_event_t*) {
    update_end_limits();
    fft->refresh_data_currsample(channel);
    fft->step_fft_freq(channel, kStepEnd, 0, false);
    set_box_hz(end, fft->get_fft_endfreq(channel), 6);
}

namespace {
double nyquist(FFTControl* f, int ch) { return std::min(f->get_fft_nyquist(ch, nullptr, nullptr), kSpanCap); }
void renew(kel_knob_box* box, double def, double max, double min) {
    keyboard_limits l;
    l.type = kFreqKeyboard;
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    box->set_input_limits(l);
}
} // namespace

void kel_math_fft::update_centre_limits() {
    const double n = nyquist(fft, channel), b = fft->get_fft_bin_width(channel);
    renew(centre, n / 2 - 10 * b, n / 2 - 10 * b, 10 * b);
}

void kel_math_fft::update_span_limits() {
    const double b = fft->get_fft_bin_width(channel);
    const double top = std::min(2 * fft->get_fft_centerfreq(channel), kSpanCap);
    renew(span, top, top, 20 * b);
}

void kel_math_fft::update_start_limits() {
    const double n = nyquist(fft, channel), b = fft->get_fft_bin_width(channel);
    renew(start, n - 2 * b, n - 2 * b, 0);
}

void kel_math_fft::update_end_limits() {
    const double n = nyquist(fft, channel), b = fft->get_fft_bin_width(channel);
    renew(end, n, n, fft->get_fft_startfreq(channel) + b);
}

// ---- length, unit, scale ---------------------------------------------------------------------

void kel_math_fft::cb_points(kas_event_t*) {
    int p = points->get_selected();
    if (p > 1 && fft->get_fft_displaymode(channel) == 1) {
        points->set_selected(1);
        p = 1;
    }
    pending_points = p;
    if (busy_timer)
        return;
    if (!fft->is_fft_busy(channel)) {
        apply_points(p);
        return;
    }
    wait_start_ms = osc::mono_ms();
    busy_timer = lv_timer_create(&kel_math_fft::busy_poll, kBusyPollMs, this);
}

void kel_math_fft::busy_poll(lv_timer_t* t) {
    auto* self = static_cast<kel_math_fft*>(t->user_data);
    if (self->fft->is_fft_busy(self->channel) && osc::mono_ms() - self->wait_start_ms < kBusyWaitMs)
        return;
    lv_timer_del(t);
    self->busy_timer = nullptr;
    self->apply_points(self->pending_points);
}

void kel_math_fft::apply_points(int p) {
    fft->detection_reset(channel);
    fft->set_fft_points(channel, p, true);
}

void kel_math_fft::cb_points_update(kas_event_t*) {
    points->set_disabled(acquisition_stopped());
    const bool waterfall_on = fft->get_fft_displaymode(channel) != 0;
    for (int i = 2; i < points->get_count(); ++i)
        points->set_list_disabled(i, waterfall_on);
    points->set_selected(fft->get_fft_points(channel));
}

void kel_math_fft::cb_unit(kas_event_t*) { fft->set_fft_unit(channel, unit->get_selected(), true); }

void kel_math_fft::cb_unit_update(kas_event_t*) {
    const int u = fft->get_fft_unit(channel);
    unit->set_selected(u);
    if (threshold) {
        set_threshold_text(20);
        threshold->set_input_type(u == 0 ? 10 : 2);
    }
    scale->refresh();
    position->refresh();
}

void kel_math_fft::cb_scale_update(kas_event_t*) { fft->update_labels(channel); }

// ---- waterfall -------------------------------------------------------------------------------

void kel_math_fft::cb_waterfall(kas_event_t*) {
    const int on = waterfall->is_checked() ? 1 : 0;
    // The short length first: the engine refuses a waterfall at the longer ones.
    if (fft->get_fft_points(channel) > 1) {
        fft->set_fft_points(channel, 1, true);
        points->set_selected(1);
    }
    fft->set_fft_displaymode(channel, on, true);
    if (on) {
        fft->set_fft_indep(1, true);
        int wrapped = 0;
        const int count = fft->get_fft_slice_count(channel, &wrapped);
        if (acquisition_stopped() && (count >= 1 || wrapped))
            slice->set_hidden(false);
    } else {
        slice->set_hidden(true);
    }
    waterfall->set_checked(on != 0);
    if (YControl* y = get_y_controller())
        y->move_position(channel, 0);
}

void kel_math_fft::cb_waterfall_update(kas_event_t*) {
    update_waterfall_switch_state();
    waterfall->set_checked(fft->get_fft_displaymode(channel) != 0);
}

void kel_math_fft::update_waterfall_switch_state() {
    int wrapped = 0;
    const int count = fft->get_fft_slice_count(channel, &wrapped);
    waterfall->set_disabled(fft->get_fft_points(channel) > 1 || (acquisition_stopped() && count < 0));
}

void kel_math_fft::cb_slice_knob(kas_event_t*) {
    const int c = fft->get_fft_slice(channel);
    int wrapped = 0;
    const int count = fft->get_fft_slice_count(channel, &wrapped);
    const int top = wrapped ? kWrappedSlices - 1 : count - 1;
    const int n = slice->get_event_value() == kel_knob_box::kStepUp ? c + 1 : c - 1;
    const int index = n <= 0 ? 0 : std::min(n, top);
    fft->set_fft_slicesel(channel, index, true);
    std::snprintf(text_buf, 50, "%d", index + 1);
    slice->set_text(text_buf);
}

void kel_math_fft::cb_slice_input(kas_event_t*) {
    int wrapped = 0;
    const int count = fft->get_fft_slice_count(channel, &wrapped);
    int index = std::max(static_cast<int>(typed_value(UNIT_NONE)) - 1, 0);
    index = std::min(index, wrapped ? kWrappedSlices - 1 : count);
    std::snprintf(text_buf, 50, "%d", index + 1);
    slice->set_text(text_buf);
    fft->set_fft_slicesel(channel, index, true);
}

void kel_math_fft::cb_slice_update(kas_event_t*) {
    if (!acquisition_stopped()) {
        slice->set_hidden(true);
    } else {
        const int m = slice_limit();
        if (m > 0 && fft->get_fft_displaymode(channel) == 1) {
            keyboard_limits l;
            l.type = kNumberKeyboard;
            l.def_value = 1;
            l.max_value = m;
            l.min_value = 1;
            slice->set_input_limits(l);
            slice->set_hidden(false);
        } else {
            slice->set_hidden(true);
        }
    }
    std::snprintf(text_buf, 50, "%d", fft->get_fft_slice(channel) + 1);
    slice->set_text(text_buf);
}
