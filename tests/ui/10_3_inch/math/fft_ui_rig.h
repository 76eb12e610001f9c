#pragma once
// The FFT windows on the simulated board's core with the math and FFT layers stacked as the
// start-up stacks them (math_sim_board), on the channel UI rig's fresh UI per test. FFT1..FFT4
// are put back to their defaults and off, CH1 on, the acquisition running.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/MathControl.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box.h"
#include "tests/plugins/math/math_sim_board.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace osc::test {

class FftUi : public ChannelUi {
protected:
    static void SetUpTestSuite() {
        math_sim_board();
        ChannelUi::SetUpTestSuite();
    }
    void SetUp() override {
        ChannelUi::SetUp();
        ASSERT_TRUE(fft_controller_exists());
        fft = get_fft_controller();
        acq = get_acquire_controller();
        for (int ch = 12; ch <= 15; ++ch) {
            y->get_model(ch)->set_active(false, true);
            fft->set_fft_mark_list(ch, 0, true);
            fft->set_fft_mark_trace_type(ch, 0, true);
            fft->set_fft_mark_trace_sel(ch, 0, true);
            fft->set_fft_mark_count(ch, 5, true);
            fft->set_fft_mark_threshold(ch, true, 0);
            fft->set_fft_displaymode(ch, 0, true);
            fft->set_fft_points(ch, 0, true);
            fft->set_fft_unit(ch, 0, true);
            fft->set_fft_src(ch, 0, true);
            fft->set_fft_trace_average(ch, 0, true);
            fft->set_fft_trace_maxhold(ch, 0, true);
            fft->set_fft_trace_minhold(ch, 0, true);
            fft->set_fft_trace_average_num(ch, 16, true);
            fft->set_fft_tab(ch, 0);
            fft->set_fft_onoff(ch, 0);
        }
        fft->set_curr_active(12);
        acq->run(ACQ_STATUS_AUTO);
        settle();
        deliver();
        drain_prompts();
    }
    void fft_on(int ch) {
        y->get_model(ch)->set_active(true, true);
        fft->set_fft_onoff(ch, 1);
        deliver();
    }
    // One capture and its read: the read hands CH1's record to FFT1's engine.
    void capture(int ch = 12) {
        settle();
        b.acq.complete_acquisition();
        get_acquire_system()->read(false);
        fft->engine(ch)->update_buffers();
    }
    // Sets up the acquisition as a sine on CH1 runs it: edge trigger on CH1, auto, normal mode.
    void run_sine(double hz) {
        osc::sim::SimBoardSignals s;
        s.set_channel(0, osc::test::sim_sine(hz, 2.0));
        for (int ch = 1; ch < 4; ++ch)
            s.set_channel(ch, osc::sim::SignalSpec{});
        b.acq.set_signals(s);
        TriggerControl* tc = get_trigger_controller();
        tc->set_trigger_src(0, 0, 0, true);
        tc->set_trigger_mode(0, 0, true);
        acq->set_acq_mode(ACQ_MODE_NORMAL, true);
        acq->run(6);
        y->get_model(12)->set_scale(13, true);
        y->get_model(12)->set_position(0, true);
        settle();
    }
    // A knob detent (1 up, 0 down) on a box, as the box reports it.
    static void knob(kel_knob_box* box, uint8_t state) {
        box->event_value = state;
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A typed value as the box reports it once the keyboard closed.
    static void type(kel_knob_box* box, const char* text) {
        std::strcpy(box->get_edit()->out_buf, text);
        lv_event_send(box->get_edit()->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    }
    static void choose(kel_drop_btn_title* d, int i) {
        d->set_selected(i);
        d->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static bool option_disabled(kel_drop_btn_title* d, int i) {
        const auto& v = d->get_drop_btn()->disabled_ids;
        return std::find(v.begin(), v.end(), i) != v.end();
    }
    static bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }
    static std::string prompt_text(int id) {
        return LanguagePromptMessage::instance().get_text(prompt_message_key(id));
    }

    FFTControl* fft = nullptr;
    AcquireControl* acq = nullptr;
};

// The same with MATH1..MATH4 put back: basic C1+C2, no expression, unit "U", low-pass filter,
// whole-record range, off; MATH1 the active math channel.
class MathUi : public FftUi {
protected:
    void SetUp() override {
        FftUi::SetUp();
        mc = get_math_controller();
        ASSERT_NE(mc, nullptr);
        for (int ch = 4; ch <= 7; ++ch) {
            mc->set_math_type(ch, 0, true);
            mc->set_base_opt(ch, 0, true);
            mc->set_src1(ch, 0, true);
            mc->set_src2(ch, 1, true);
            set_expression(ch, "");
            mc->set_expression_unit(ch, "U", 2, true);
            mc->set_filter_type(ch, 0, true);
            mc->set_advance_range(ch, 0, true);
            y->get_model(ch)->set_active(false, true);
        }
        mc->set_math_active_ch(4, true);
        deliver();
    }
    void set_expression(int ch, const char* text) {
        mc->set_expression(ch, text, static_cast<std::uint32_t>(std::strlen(text) + 1), true);
    }
    MathControl* mc = nullptr;
};

} // namespace osc::test
