#include "ui/10_3_inch/pass_fail/kel_passfail_set.h"

#include <algorithm>
#include <cstdio>

#include "core/acquire/AcquireControl.h"
#include "usr_lib/Assistant.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "data/language/PromptManager.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_modes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_files.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
std::vector<kel_passfail_set*>& windows() {
    static std::vector<kel_passfail_set*> v;
    return v;
}
PassFailControl* pf() { return PassFailControl::instance(); }

constexpr double kCountSeconds = 6.4e-9;
constexpr int kPromptSourceDisabled = 53;
constexpr int kThresholdMax = 60000;
constexpr int kFirstRef = 8, kLastRef = 11;

bool channel_active(int ch) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    return m && m->get_active();
}
bool acquisition_stopped() {
    AcquireControl* a = get_acquire_controller();
    return a && a->get_acq_status() == ACQ_STATUS_STOP;
}
bool zoom_on() {
    XControl* x = get_x_controller();
    return x && x->is_zoom_enabled();
}
void look_disabled(kel_obj* o, bool disabled, bool button) {
    if (!o)
        return;
    if (button)
        static_cast<kel_btn*>(o)->set_disabled(disabled);
    else
        static_cast<kel_widget*>(o)->set_disabled(disabled);
}
int16_t right(kel_obj* o) {
    o->update_layout();
    return o->get_x2();
}
int16_t bottom(kel_obj* o) {
    o->update_layout();
    return o->get_y2();
}
} // namespace

const std::vector<kel_passfail_set*>& kel_passfail_set::open_windows() { return windows(); }

void toggle_passfail_set() {
    auto& v = windows();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_passfail_set* w) { return !w->obj; }), v.end());
    if (!v.empty()) {
        kel_passfail_set* w = v.front();
        w->forget();
        w->close();
        return;
    }
    new kel_passfail_set(gScreen());
}

kel_passfail_set::kel_passfail_set(kel_obj* parent) : kel_window(parent, 36, "PASS_FAIL", true, true, true) {
    set_size(700, 440);
    set_pos(160, 65);
    set_exclude(5, false);
    set_outside_close(true);
    enable_title_drag();
    windows().push_back(this);
    build();
    fit_contents();
    refresh_enable();
    refresh_pulse_width();
    refresh_threshold();
    refresh_operation();
}

kel_passfail_set::~kel_passfail_set() { forget(); }

void kel_passfail_set::fit_contents() {
    // The tolerance boxes sit right of the template source and the screenshot switch on the last
    // row: with this font they reach past 700 x 440, so the window grows to hold every control
    // (with a 10 px margin) and moves to stay between the top and bottom bars.
    constexpr int16_t kMargin = 10, kScreenW = 1024;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    bg->update_layout();
    int16_t w = 700, h = 440;
    for (kel_obj* c : controls) {
        if (!c)
            continue;
        w = std::max<int16_t>(w, static_cast<int16_t>(c->get_x2() + 1 + kMargin));
        h = std::max<int16_t>(h, static_cast<int16_t>(c->get_y2() + 1 + kMargin + 36));
    }
    if (w == 700 && h == 440)
        return;
    set_size(w, h);
    // Between the top bar (to row 45) and the bottom bar (from row 509).
    constexpr int16_t kTop = 46, kBottom = 508;
    const int16_t x = get_x() + w > kScreenW ? static_cast<int16_t>((kScreenW - w) / 2) : get_x();
    const int16_t y = get_y() + h - 1 > kBottom ? std::max<int16_t>(kTop, static_cast<int16_t>(kBottom + 1 - h)) : get_y();
    set_pos(x, y);
}

void kel_passfail_set::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_passfail_set::build() {
    PassFailControl* c = pf();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const uint32_t update = get_event_update();

    auto* enable = new kel_switch(bg, row_text(kEnable), 1);
    enable->set_pos(10, 20);
    enable->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_enable);
    enable->add_event(update, this, &kel_passfail_set::refresh_enable);
    controls[kEnable] = enable;

    int n = fill_options(kOperation);
    auto* operation = new kel_one_check_box(bg, row_text(kOperation), n, option_texts, 0, 0);
    operation->set_check_look(true);
    operation->set_btn_width(100);
    operation->set_pos((int16_t)(right(enable) + 100), enable->get_y());
    operation->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_operation_changed);
    operation->add_event(update, this, &kel_passfail_set::refresh_operation);
    controls[kOperation] = operation;

    auto* reset = new kel_btn(bg);
    reset->set_text(row_text(kReset));
    reset->set_pos((int16_t)(operation->get_x() + 300), (int16_t)(operation->get_y() + 5));
    reset->add_event(LV_EVENT_CLICKED, this, &kel_passfail_set::on_reset);
    controls[kReset] = reset;

    n = fill_options(kSource);
    auto* source = new kel_drop_btn_title(bg, row_text(kSource), n, option_texts, 0, 140, 0);
    source->set_pos(10, (int16_t)(reset->get_y() + 50));
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_source);
    source->add_event(update, this, &kel_passfail_set::refresh_choices);
    controls[kSource] = source;

    n = fill_options(kTemplateSource);
    auto* tsource = new kel_drop_btn_title(bg, row_text(kTemplateSource), n, option_texts, 0, 140, 0);
    tsource->set_pos((int16_t)(right(source) + 10), source->get_y());
    tsource->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_template_source);
    tsource->add_event(update, this, &kel_passfail_set::refresh_choices);
    controls[kTemplateSource] = tsource;

    auto* create = new kel_btn(bg);
    create->set_text(row_text(kCreate));
    create->set_pos((int16_t)(source->get_x() + 100), (int16_t)(bottom(source) + 20));
    create->add_event(LV_EVENT_CLICKED, this, &kel_passfail_set::on_create);
    controls[kCreate] = create;

    auto* load = new kel_btn(bg);
    load->set_text(row_text(kLoad));
    load->set_pos((int16_t)(create->get_x() + 200), create->get_y());
    load->add_event(LV_EVENT_CLICKED, this, &kel_passfail_set::on_load);
    controls[kLoad] = load;

    auto* save = new kel_btn(bg);
    save->set_text(row_text(kSave));
    save->set_pos((int16_t)(load->get_x() + 200), load->get_y());
    save->add_event(LV_EVENT_CLICKED, this, &kel_passfail_set::on_save);
    controls[kSave] = save;

    auto* v_dot = new kel_knob_box(bg, row_text(kVDot), 1);
    v_dot->set_pos((int16_t)(right(tsource) + 80), tsource->get_y());
    auto* h_dot = new kel_knob_box(bg, row_text(kHDot), 1);
    h_dot->set_pos((int16_t)(right(v_dot) + 10), v_dot->get_y());
    controls[kVDot] = v_dot;
    controls[kHDot] = h_dot;
    for (kel_knob_box* b : {v_dot, h_dot}) {
        b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_dot);
        b->add_event(update, this, &kel_passfail_set::refresh_choices);
    }

    auto* aux = new kel_switch(bg, row_text(kAux), 1);
    aux->set_pos(10, (int16_t)(h_dot->get_y() + 130));
    controls[kAux] = aux;

    auto* pulse = new kel_knob_box(bg, row_text(kPulseWidth), 0);
    pulse->set_pos(360, aux->get_y());
    pulse->enable_keyboard_input(keyboard_limits{0, row_text(kPulseWidth), 1e-6, 1.5, 2e-7}, pulse_text,
                                 sizeof pulse_text);
    pulse->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_pulse_width);
    pulse->add_event(get_event_keyboard(), this, &kel_passfail_set::on_pulse_keyboard);
    pulse->add_event(update, this, &kel_passfail_set::refresh_pulse_width);
    controls[kPulseWidth] = pulse;

    const struct {
        int row, x;
    } choices[] = {{kOutputCondition, 10}, {kPolarity, 360}, {kStopType, 10}, {kStopCondition, 360}};
    kel_obj* previous = pulse;
    for (const auto& ch : choices) {
        n = fill_options(ch.row);
        auto* box = new kel_one_check_box(bg, row_text(ch.row), n, option_texts, 0, 0);
        box->set_btn_width(100);
        // The left column starts a new line below the previous one; the right one shares it.
        const int16_t y = ch.x == 10 ? (int16_t)(previous->get_y() + 50) : previous->get_y();
        box->set_pos((int16_t)ch.x, y);
        box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_choice);
        box->add_event(update, this, &kel_passfail_set::refresh_choices);
        controls[ch.row] = box;
        previous = box;
    }

    auto* threshold = new kel_knob_box(bg, row_text(kThreshold), 0);
    threshold->set_pos(10, (int16_t)(previous->get_y() + 50));
    threshold->enable_keyboard_input(keyboard_limits{7, row_text(kThreshold), 100, kThresholdMax, 1}, threshold_text,
                                     sizeof threshold_text);
    threshold->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_threshold);
    threshold->add_event(get_event_keyboard(), this, &kel_passfail_set::on_threshold_keyboard);
    threshold->add_event(update, this, &kel_passfail_set::refresh_threshold);
    controls[kThreshold] = threshold;

    auto* screenshot = new kel_switch(bg, row_text(kScreenshot), 1);
    screenshot->set_pos(360, threshold->get_y());
    controls[kScreenshot] = screenshot;
    for (kel_switch* s : {aux, screenshot}) {
        s->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_passfail_set::on_switch);
        s->add_event(update, this, &kel_passfail_set::refresh_choices);
    }

    if (!c)
        return;
    c->bind(PfCell::onoff, enable);
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, enable);
    if (AcquireControl* a = get_acquire_controller()) {
        a->bind_acq_status(enable);
        a->bind_acq_status(operation);
    }
    c->bind(PfCell::operation, operation);
    c->bind(PfCell::onoff, operation);
    c->bind(PfCell::src, source);
    c->bind(PfCell::templatesrc, tsource);
    c->bind(PfCell::v_dot, v_dot);
    c->bind(PfCell::h_dot, h_dot);
    c->bind(PfCell::aux_output, aux);
    c->bind(PfCell::pulsewidth, pulse);
    c->bind(PfCell::output_condition, controls[kOutputCondition]);
    c->bind(PfCell::pulsepolarity, controls[kPolarity]);
    c->bind(PfCell::stop_type, controls[kStopType]);
    c->bind(PfCell::stop_condition, controls[kStopCondition]);
    c->bind(PfCell::threshold, threshold);
    c->bind(PfCell::screenshot, screenshot);
    refresh_choices(nullptr);
}

void kel_passfail_set::refresh_choices(kas_event_t*) {
    PassFailControl* c = pf();
    if (!c)
        return;
    auto select = [&](int row, int i) {
        auto* d = static_cast<kel_drop_btn_title*>(controls[row]);
        if (i < d->get_count())
            d->set_selected(i);
    };
    select(kSource, c->get_src());
    select(kTemplateSource, c->get_template_src());
    char text[16];
    std::snprintf(text, sizeof text, "%d", c->get_v_dot());
    static_cast<kel_knob_box*>(controls[kVDot])->set_text(text);
    std::snprintf(text, sizeof text, "%d", c->get_h_dot());
    static_cast<kel_knob_box*>(controls[kHDot])->set_text(text);
    static_cast<kel_switch*>(controls[kAux])->set_checked(c->get_aux_output() != 0);
    static_cast<kel_switch*>(controls[kScreenshot])->set_checked(c->get_screenshot() != 0);
    static_cast<kel_one_check_box*>(controls[kOutputCondition])->set_selected(c->get_output_condition());
    static_cast<kel_one_check_box*>(controls[kPolarity])->set_selected(c->get_pulse_polarity());
    static_cast<kel_one_check_box*>(controls[kStopType])->set_selected(c->get_stop_type());
    static_cast<kel_one_check_box*>(controls[kStopCondition])->set_selected(c->get_stop_condition());
}

void kel_passfail_set::refresh_enable(kas_event_t*) {
    PassFailControl* c = pf();
    if (!c)
        return;
    if (acquisition_stopped())
        c->set_run_stop(0, true);
    const bool disabled = is_scan_or_roll() || zoom_on();
    look_disabled(controls[kEnable], disabled, false);
    look_disabled(controls[kOperation], disabled, false);
    static_cast<kel_switch*>(controls[kEnable])->set_checked(c->get_onoff() != 0);
}

void kel_passfail_set::refresh_operation(kas_event_t*) {
    PassFailControl* c = pf();
    if (!c)
        return;
    static_cast<kel_one_check_box*>(controls[kOperation])->set_selected(c->get_operation());
    const bool running = c->get_operation() != 0;
    const bool no_template_source = acquisition_stopped() || zoom_on();
    for (int row : {kSource, kTemplateSource, kPulseWidth})
        look_disabled(controls[row], running, false);
    for (int row : {kVDot, kHDot})
        look_disabled(controls[row], running || no_template_source, false);
    look_disabled(controls[kSave], running, true);
    for (int row : {kCreate, kLoad})
        look_disabled(controls[row], running || no_template_source, true);
}

void kel_passfail_set::refresh_pulse_width(kas_event_t*) {
    PassFailControl* c = pf();
    if (!c)
        return;
    const double t = std::max(2e-7, c->GetPassFailPulseWidth() * kCountSeconds);
    Assistant a;
    a.set_value(t, 1, MULTIPLE_UNITY);
    char text[20];
    if (!a.LogicValueToStr(text, sizeof text, 3, 0, false))
        std::snprintf(text, sizeof text, "--");
    static_cast<kel_knob_box*>(controls[kPulseWidth])->set_text(text);
}

void kel_passfail_set::refresh_threshold(kas_event_t*) {
    PassFailControl* c = pf();
    if (!c)
        return;
    std::snprintf(threshold_text, sizeof threshold_text, "%d", (int)c->get_threshold());
    static_cast<kel_knob_box*>(controls[kThreshold])->set_text(threshold_text);
}

void kel_passfail_set::on_enable(kas_event_t*) {
    if (pf())
        pf()->set_operation(static_cast<kel_switch*>(controls[kEnable])->is_checked() ? 1 : 0, true);
}

void kel_passfail_set::on_operation_changed(kas_event_t*) {
    PassFailControl* c = pf();
    if (!c)
        return;
    auto* box = static_cast<kel_one_check_box*>(controls[kOperation]);
    const int a = box->get_selected();
    if (c->get_onoff() == 0 || !c->is_template_ready() || a == 0) {
        c->set_run_stop(0, true);
        refresh_operation();
        return;
    }
    const int ts = c->get_template_src();
    int d = -1;
    if (ts <= 3)
        d = ts;
    else
        for (int ref = kFirstRef; ref <= kLastRef && d < 0; ++ref)
            if (channel_active(ref))
                d = ref;
    if (channel_active(c->get_src()) && d >= 0 && channel_active(d)) {
        c->set_run_stop(a, true);
        return;
    }
    show_prompt(kPromptSourceDisabled, 2, 6, 5);
    box->set_selected(0);
}

void kel_passfail_set::on_source(kas_event_t*) {
    if (pf())
        pf()->set_src(static_cast<kel_drop_btn_title*>(controls[kSource])->get_selected());
}

void kel_passfail_set::on_template_source(kas_event_t*) {
    if (pf())
        pf()->set_template_src(static_cast<kel_drop_btn_title*>(controls[kTemplateSource])->get_selected());
}

void kel_passfail_set::on_dot(kas_event_t* e) {
    PassFailControl* c = pf();
    const int row = row_of(e);
    if (row != kVDot && row != kHDot)
        return;
    auto* box = static_cast<kel_knob_box*>(controls[row]);
    if (!c || box->get_event_value() == kel_knob_box::kPressed)
        return;
    const bool vertical = box == controls[kVDot];
    const int step = box->get_event_value() == kel_knob_box::kStepUp ? 1 : -1;
    const int v = std::clamp((vertical ? c->get_v_dot() : c->get_h_dot()) + step, 1, vertical ? 100 : 50);
    if (vertical)
        c->set_v_dot(v);
    else
        c->set_h_dot(v);
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    box->set_text(text);
}

void kel_passfail_set::on_pulse_width(kas_event_t*) {
    PassFailControl* c = pf();
    auto* box = static_cast<kel_knob_box*>(controls[kPulseWidth]);
    if (!c || box->get_event_value() == kel_knob_box::kPressed)
        return;
    const float counts = c->GetPassFailPulseWidth();
    const double t = counts * kCountSeconds;
    const float step = t <= 0.001 ? 1.0f : t <= 1.0 ? 312.0f : 312500.0f;
    c->set_pulse_width(box->get_event_value() == kel_knob_box::kStepUp ? counts + step : counts - step);
    refresh_pulse_width();
}

void kel_passfail_set::enter_pulse_width(double seconds) {
    if (pf())
        pf()->set_pulse_width((float)(seconds / kCountSeconds));
    refresh_pulse_width();
}

void kel_passfail_set::on_pulse_keyboard(kas_event_t*) {
    enter_pulse_width(static_cast<kel_knob_box*>(controls[kPulseWidth])->get_input_value());
}

void kel_passfail_set::on_threshold(kas_event_t*) {
    PassFailControl* c = pf();
    auto* box = static_cast<kel_knob_box*>(controls[kThreshold]);
    if (!c || box->get_event_value() == kel_knob_box::kPressed)
        return;
    int t = (int)c->get_threshold() + (box->get_event_value() == kel_knob_box::kStepUp ? 1 : -1);
    if (t <= 0)
        t = kThresholdMax;
    else if (t > kThresholdMax)
        t = 1;
    c->set_threshold(t);
    refresh_threshold();
}

void kel_passfail_set::enter_threshold(double value) {
    // Truncated towards zero first, so 0.5 is refused like 0.
    const double whole = value >= kThresholdMax ? kThresholdMax : value <= 0 ? 0 : (double)(long)value;
    const int t = whole <= 0 ? 1 : (int)whole;
    if (pf())
        pf()->set_threshold(t);
    refresh_threshold();
}

void kel_passfail_set::on_threshold_keyboard(kas_event_t*) {
    enter_threshold(static_cast<kel_knob_box*>(controls[kThreshold])->get_input_value());
}

void kel_passfail_set::on_choice(kas_event_t* e) {
    PassFailControl* c = pf();
    const int row = row_of(e);
    kel_obj* box = row >= 0 ? controls[row] : nullptr;
    if (!c || !box)
        return;
    const int i = static_cast<kel_one_check_box*>(box)->get_selected();
    if (box == controls[kOutputCondition])
        c->set_output_condition(i);
    else if (box == controls[kPolarity])
        c->set_pulse_polarity(i);
    else if (box == controls[kStopType])
        c->set_stop_type(i);
    else if (box == controls[kStopCondition])
        c->set_stop_condition(i);
}

void kel_passfail_set::on_switch(kas_event_t* e) {
    PassFailControl* c = pf();
    const int row = row_of(e);
    kel_obj* box = row >= 0 ? controls[row] : nullptr;
    if (!c || !box)
        return;
    const int on = static_cast<kel_switch*>(box)->is_checked() ? 1 : 0;
    if (box == controls[kAux])
        c->set_aux_output(on);
    else
        c->set_screenshot(on);
}

bool kel_passfail_set::looks_disabled(int row) const {
    if (row < 0 || row >= kRows || !controls[row])
        return false;
    if (row == kReset || row == kCreate || row == kLoad || row == kSave)
        return static_cast<kel_btn*>(controls[row])->disabled_overlay != nullptr;
    return static_cast<kel_widget*>(controls[row])->is_disabled();
}

int kel_passfail_set::row_of(kas_event_t* e) const {
    lv_obj_t* target = lv_event_get_current_target(e);
    for (int i = 0; i < kRows; ++i)
        if (controls[i] && controls[i]->obj == target)
            return i;
    return -1;
}

void kel_passfail_set::on_reset(kas_event_t*) {
    if (pf())
        pf()->reset_counts();
}

void kel_passfail_set::on_create(kas_event_t*) {
    if (pf())
        pf()->create_template(false);
}

void kel_passfail_set::on_load(kas_event_t*) { new kel_passfail_load(gScreen()); }

void kel_passfail_set::on_save(kas_event_t*) {
    const auto& open = kel_passfail_save::open_windows();
    if (save_window && std::find(open.begin(), open.end(), save_window) != open.end() && save_window->obj)
        save_window->close();
    // The new window's exclusion level closes this one: it must not outlive the pointer.
    save_window = new kel_passfail_save(gScreen());
}

void kel_passfail_set::on_help() {
    if (const auto& open_help = get_help_services().open_help)
        open_help("PASS");
}
