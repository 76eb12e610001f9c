// The CAN configuration and limits pages over the CAN analyzer's cells: the bit-rate presets
// and typed rate, identifiers from the hex keyboard by screening, the deferred decoder set-up
// while the analysis runs on a stopped acquisition, the level windows, and renders of both.
#include <cstring>

#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_box.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_keyboard.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_title.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "ui/10_3_inch/timing_analyze/kel_can_config.h"
#include "ui/10_3_inch/timing_analyze/kel_can_param_setting.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_spinbox_copy.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"

namespace osc::test {
namespace {

class CanPagesTest : public TimingUiTest {
protected:
    CAN_Analyzer& can = *CAN_Analyzer::instance();
    kel_can_config* config() {
        auto* p = new kel_can_config(host);
        settle();
        return p;
    }
    // The identifier typed as all ones on the box's keyboard.
    void type_max(kel_analyze_hex_title* t) {
        tap_gesture(t->get_box());
        kel_analyze_hex_keyboard* k = t->get_box()->get_keyboard();
        ASSERT_NE(k, nullptr);
        kel_matrix_btns* m = k->get_control_keys();
        for (const char* key : {"Max", "Ok"})
            for (uint8_t i = 0; i < m->get_count(); i++)
                if (!std::strcmp(m->get_btn_text(i), key))
                    m->get_btn(i)->send_event(LV_EVENT_CLICKED, nullptr);
        settle();
    }
};

TEST_F(CanPagesTest, BitRatePresetsAndTypedRate) {
    kel_can_config* p = config();
    can.set_bit_rate(125000, true);
    settle();
    EXPECT_EQ(p->bit_rate->get_selected(), 11);
    can.set_bit_rate(100001, true);
    settle();
    EXPECT_EQ(p->bit_rate->get_selected(), 23);
    EXPECT_DOUBLE_EQ(p->bit_rate->get_custom_value(), 100001);

    can.set_bit_rate(10000, true);
    settle();
    pick(p->bit_rate, 23); // the custom entry alone changes nothing
    settle();
    EXPECT_EQ(can.get_bit_rate(), 10000u);
    p->bit_rate->custom_edit->set_input_value(300000);
    p->bit_rate->custom_edit->send_event(get_event_keyboard(), nullptr);
    settle();
    EXPECT_EQ(can.get_bit_rate(), 300000u);
    pick(p->bit_rate, 15);
    EXPECT_EQ(can.get_bit_rate(), 500000u);
}

TEST_F(CanPagesTest, FrameIdentifierByScreening) {
    kel_can_config* p = config();
    EXPECT_TRUE(p->frame_id->is_disabled());
    pick(p->screening, 1);
    settle();
    EXPECT_FALSE(p->frame_id->is_disabled());
    type_max(p->frame_id);
    EXPECT_EQ(can.get_frame_id(), 0x7FF);
    pick(p->screening, 2);
    settle();
    EXPECT_EQ(p->frame_id->get_box()->bit_width(), 29);
    type_max(p->frame_id);
    EXPECT_EQ(can.get_frame_id(), 0x1FFFFFFF);
    EXPECT_STREQ(p->frame_id->get_box()->get_text(), "1FFFFFFF");
    pick(p->screening, 0);
    settle();
    EXPECT_TRUE(p->frame_id->is_disabled());
    EXPECT_EQ(can.get_frame_id(), 0x1FFFFFFF);
}

// The page stores each knob step and its cell's update redraws the box: an 'X' digit (stored as
// zeros) must survive that echo, and the next step down goes on from it.
TEST_F(CanPagesTest, KnobStepsDownFromZeroThroughX) {
    kel_can_config* p = config();
    analysis_on_running();
    pick(p->screening, 1);
    settle();
    kel_analyze_hex_box* b = p->frame_id->get_box();
    EXPECT_EQ(knob_top_digit(b, 127), "X00");
    EXPECT_EQ(can.get_frame_id(), 0);
    EXPECT_EQ(knob_top_digit(b, 127), "700");
    EXPECT_EQ(can.get_frame_id(), 0x700);
}

TEST_F(CanPagesTest, SignalChangeWhileAnalysingAStoppedRecord) {
    kel_can_config* p = config();
    // Analysis off: the signal and its level window are stored, nothing else.
    pick(p->signal, CAN_TYPE_L);
    settle();
    EXPECT_EQ(can.get_type(), CAN_TYPE_L);
    EXPECT_DOUBLE_EQ(can.get_dominant_max(), 2.25);
    EXPECT_EQ(engine.decoder_setups, 0);

    analysis_on_stopped();
    pick(p->signal, CAN_TYPE_DIFF);
    EXPECT_EQ(c->get_pause_state(), 0); // the pause ends at once
    EXPECT_EQ(engine.decoder_setups, 0);
    settle(); // the signal's update applies the decoder once
    EXPECT_EQ(engine.decoder_setups, 1);
    settle();
    EXPECT_EQ(engine.decoder_setups, 1);
    pick(p->tolerance, 2);
    settle();
    EXPECT_EQ(engine.captures, 1); // one evaluation of the held record
}

TEST_F(CanPagesTest, LevelWindowsAndThreshold) {
    can.set_type(CAN_TYPE_H, false);
    auto* p = new kel_can_param_setting(host);
    settle();
    EXPECT_TRUE(p->threshold->is_disabled());
    EXPECT_DOUBLE_EQ(p->dominant_max->get_value(), 4.5);
    p->dominant_min->set_value(4.5);
    p->dominant_min->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    settle();
    EXPECT_NEAR(can.get_dominant_min(), 4.499, 1e-9);
    EXPECT_NEAR(p->dominant_max->spinbox->limits.min_value, 4.5, 1e-9);
    p->recessive_max->set_value(1.0);
    p->recessive_max->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_NEAR(can.get_rescessive_max(), 2.001, 1e-9);
    can.set_dominant_max(4.0, true); // a change made elsewhere
    settle();
    EXPECT_DOUBLE_EQ(p->dominant_max->get_value(), 4.0);
    EXPECT_NEAR(p->dominant_min->spinbox->limits.max_value, 3.999, 1e-9);
    p->close();
    settle();

    can.set_type(CAN_TYPE_DIFF, false);
    p = new kel_can_param_setting(host);
    settle();
    EXPECT_FALSE(p->threshold->is_disabled());
    p->load_defaults();
    settle();
    EXPECT_DOUBLE_EQ(p->dominant_min->get_value(), 1.5);
}

TEST_F(CanPagesTest, RendersWithoutCutTexts) {
    can.set_screening(CAN_SCREEN_EXTENDED, false);
    can.set_frame_id(0x12345, false);
    kel_can_config* p = config();
    EXPECT_EQ(cut_labels(p->obj), "");
    EXPECT_FALSE(render_png("timing_can_config.png").empty());
    p->close();
    settle();
    can.set_type(CAN_TYPE_DIFF, false);
    auto* q = new kel_can_param_setting(host);
    settle();
    EXPECT_EQ(cut_labels(q->obj), "");
    EXPECT_FALSE(render_png("timing_can_param.png").empty());
}

} // namespace
} // namespace osc::test
