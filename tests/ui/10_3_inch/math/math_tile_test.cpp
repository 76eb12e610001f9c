// The math channel tiles: the operation summary, the expression warning, the scale with the
// expression's unit, the filter cut-offs across timebase changes and the look.
#include "plugins/math/MathControl.h"
#include "core/acquire/AcquireControl.h"
#include "core/horizontal/XControl.h"
#include "data/language/dialog_content.h"
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "ui/10_3_inch/math/kel_ch_state_math.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using osc::test::MathUi;

class MathTile : public MathUi {
protected:
    static std::string text(kel_label* l) { return lv_label_get_text(l->obj); }
};

TEST_F(MathTile, TheOperationLineFollowsTypeOperatorAndSources) {
    y->get_model(4)->set_active(true, true);
    auto* tile = new kel_ch_state_math(gScreen(), 4);
    EXPECT_EQ(text(tile->name_label), "Math1");
    mc->set_base_opt(4, 2, true);
    mc->set_src2(4, 3, true);
    deliver();
    EXPECT_EQ(text(tile->opt_label), "C1xC4");
    mc->set_math_type(4, 2, true);
    deliver();
    EXPECT_EQ(text(tile->opt_label), "Filter");
    mc->set_math_type(4, 1, true);
    set_expression(4, "C1*C2");
    deliver();
    EXPECT_EQ(text(tile->opt_label), "C1*C2");
}

TEST_F(MathTile, AnExpressionThatDoesNotCompileOrUsesAFilterChannelShowsTheWarning) {
    const std::string warning = get_dialog_content(85);
    ASSERT_FALSE(warning.empty());
    auto* tile = new kel_ch_state_math(gScreen(), 5);
    mc->set_math_type(5, 1, true);
    struct Case {
        const char* expression;
        int m1_type;
        bool warned;
    } const cases[] = {
        {"C1+C2", 0, false}, {"()", 0, true}, {"", 0, true}, {"M1*C2", 2, true}, {"M1*C2", 0, false},
    };
    for (const Case& c : cases) {
        mc->set_math_type(4, c.m1_type, true);
        set_expression(5, c.expression);
        deliver();
        EXPECT_EQ(text(tile->valid_label), c.warned ? warning : std::string()) << c.expression << " " << c.m1_type;
    }
    mc->set_math_type(5, 0, true);
    deliver();
    EXPECT_EQ(text(tile->valid_label), "") << "not an expression";
}

TEST_F(MathTile, ALongExpressionUnitIsCutAndTheScaleStaysTerminated) {
    y->get_model(6)->set_active(true, true);
    auto* tile = new kel_ch_state_math(gScreen(), 6);
    mc->set_math_type(6, 1, true);
    const char* unit = "ABCDEFGHIJKLMNO";
    mc->set_expression_unit(6, unit, static_cast<std::uint32_t>(std::strlen(unit) + 1), true);
    deliver();
    char scale[11] = {};
    y->get_scale_str(6, scale, sizeof scale);
    const std::string shown = text(tile->scale_label);
    EXPECT_EQ(shown.rfind(scale, 0), 0u) << shown;
    EXPECT_LE(shown.size(), std::strlen(scale) + 10) << shown;
    EXPECT_EQ(shown.find("KLMNO"), std::string::npos) << shown;
}

// The scale reads its unit once: a product takes the unit of its sources' kinds (a volt channel
// times a volt channel is "VV", times an ampere channel "W"); an expression's own unit text
// follows a scale that has none.
TEST_F(MathTile, TheScaleCarriesItsUnitOnce) {
    y->get_model(4)->set_active(true, true);
    auto* tile = new kel_ch_state_math(gScreen(), 4);
    struct Case {
        int type;
        int ch2_unit; // 0 volts, 1 amperes
        const char* expression_unit;
        const char* unit;
    } const cases[] = {
        {0, 0, "", "VV"}, {0, 1, "", "W"}, {1, 0, "V", "V"}, {1, 1, "W", "W"},
    };
    mc->set_src1(4, 0, true);
    mc->set_src2(4, 1, true);
    mc->set_base_opt(4, 2, true);
    for (const Case& c : cases) {
        y->get_model(1)->set_unit(static_cast<std::uint8_t>(c.ch2_unit), true);
        mc->set_math_type(4, c.type, true);
        mc->set_expression_unit(4, c.expression_unit, static_cast<std::uint32_t>(std::strlen(c.expression_unit) + 1),
                                true);
        deliver();
        const std::string shown = text(tile->scale_label);
        // The number and its prefix, then exactly the unit.
        const std::size_t unit_at = shown.find_first_not_of("0123456789.-+ pnumkMGT\xC2\xB5");
        EXPECT_EQ(unit_at == std::string::npos ? "" : shown.substr(unit_at), c.unit)
            << shown << " type " << c.type << " CH2 unit " << c.ch2_unit;
    }
}

TEST_F(MathTile, ATimebaseChangeKeepsTheCutOffsInHertz) {
    XControl* x = get_x_controller();
    mc->set_math_type(7, 2, true);
    auto* tile = new kel_ch_state_math(gScreen(), 7);
    (void)tile;
    auto timebase = [&](int index) {
        x->set_scale_index(7, static_cast<std::int8_t>(index), false, true);
        x->set_scale_index(0, static_cast<std::int8_t>(index), false, true);
        deliver();
    };
    const double before = mc->get_filter_nyquist();
    timebase(XSCALE_200US);
    const double after = mc->get_filter_nyquist();
    timebase(XSCALE_500US);
    ASSERT_NE(before, after);
    // A cut-off inside both bands stays where it was, within the new step of 1 % of Nyquist.
    mc->set_filter_freq(7, 0, true, std::min(before, after) / 2);
    const double hz = mc->get_filter_freq_low(7);
    timebase(XSCALE_200US);
    EXPECT_NEAR(mc->get_filter_freq_low(7), hz, after / 100);
    x->set_scale_index(7, XSCALE_500US, false, true);
    x->set_scale_index(0, XSCALE_500US, false, true);
    deliver();
}

TEST_F(MathTile, ATimebaseSetWhileStoppedKeepsTheCutOffsInHertzFromTheNextRun) {
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();
    const int status = a->get_acq_status();
    mc->set_math_type(7, 2, true);
    auto* tile = new kel_ch_state_math(gScreen(), 7);
    (void)tile;
    x->set_scale_index(0, XSCALE_500US, false, true);
    deliver();
    const double before = mc->get_filter_nyquist();
    mc->set_filter_freq(7, 0, true, before / 4);
    const double hz = mc->get_filter_freq_low(7);
    // Stopped: the held record keeps its time scale, and the filters with it.
    a->set_acq_status(0, false);
    x->set_scale_index(0, XSCALE_200US, false, true);
    deliver();
    EXPECT_EQ(mc->get_filter_nyquist(), before);
    EXPECT_EQ(mc->get_filter_freq_low(7), hz);
    // The next run's pass takes the new time base into the record, quietly: the cut-off is
    // still the one in hertz, as a percentage of the new band.
    a->set_acq_status(status, false);
    x->refresh_master_scale(0, 0, false);
    deliver();
    const double after = mc->get_filter_nyquist();
    ASSERT_NE(after, before);
    EXPECT_NEAR(mc->get_filter_freq_low(7), hz, after / 100);
    // What the cut-off reads is the percentage the filter uses, of the new band.
    EXPECT_DOUBLE_EQ(mc->get_filter_freq_low(7), after * mc->get_filter_coeff_low(7) / 100);
    x->set_scale_index(0, XSCALE_500US, false, true);
    deliver();
}

TEST_F(MathTile, AChannelSwitchedOffHidesItsTileAndATapSwitchesItOn) {
    auto* tile = new kel_ch_state_math(gScreen(), 4);
    EXPECT_TRUE(hidden(tile));
    tile->click_handle();
    deliver();
    EXPECT_TRUE(y->get_model(4)->get_active());
    EXPECT_FALSE(hidden(tile));
    y->set_channel_active(4, false);
    deliver();
    EXPECT_TRUE(hidden(tile));
}

} // namespace
