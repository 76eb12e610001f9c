// The settings model's ranges and storage, and the control's rules: source exchange, the
// switch and type resets, window flags, SOA axes and limits, the info record and the texts.
#include "data/sys_param/DataCellIO.h"
#include "tests/ui/10_3_inch/power_analysis/pa_rig.h"

#include <cstring>
#include <string>

namespace {

using PaModel = PaTest;
using PaControl = PaTest;

TEST_F(PaModel, CellsClampIntoTheirRanges) {
    kel_power_analysis_model* m = c->model();
    m->switching_vol_ref_cell()->set(0, false);
    EXPECT_EQ(m->switching_vol_ref_cell()->get(), 1);
    m->switching_cur_ref_cell()->set(0, false);
    EXPECT_EQ(m->switching_cur_ref_cell()->get(), 0);
    m->analysis_type_cell()->set(11, false);
    EXPECT_EQ(m->analysis_type_cell()->get(), 9);
    m->inrush_op_steps_cell()->set(-5, false);
    EXPECT_EQ(m->inrush_op_steps_cell()->get(), -2);
    for (int k = 0; k < 10005; ++k)
        c->count_meas_cycle();
    EXPECT_EQ(c->get_analysis_meas_count(), 10000);
    EXPECT_DOUBLE_EQ(*m->soa_vol_lim_cell()->min_value(), static_cast<double>(0.1f));
}

TEST_F(PaModel, RestartKeepsChoicesAndParametersButNotSwitchFlagsOrStates) {
    switch_on(2);
    c->set_analysis_input_vol_src(3, true);
    c->set_inrush_max_input_vol(120, true);
    c->set_soa_failed_op(2, true);
    c->set_cur_harmonics_table(true, true);
    c->set_soa_wave(true, true);
    c->set_inrush_op_steps(1, true);
    c->set_turn_onoff_op_steps(0, true);
    c->set_analysis_wiring_diagram(true, true);
    ASSERT_TRUE(c->get_cur_harmonics_table());

    sys_param_reset_for_restart();
    c.reset(new kel_power_analysis_control());
    c->init();
    sys_param_init();
    c->after_settings_load();
    EXPECT_EQ(c->get_analysis_type(), 2);
    EXPECT_EQ(c->get_analysis_input_vol_src(), 3);
    EXPECT_EQ(c->get_analysis_output_cur_src(), 0) << "the exchange was stored too";
    EXPECT_DOUBLE_EQ(c->get_inrush_max_input_vol(), 120);
    EXPECT_EQ(c->get_soa_failed_op(), 2);
    EXPECT_EQ(c->get_analysis_switch(), 0);
    EXPECT_FALSE(c->get_cur_harmonics_table());
    EXPECT_FALSE(c->get_soa_wave());
    EXPECT_FALSE(c->get_analysis_wiring_diagram());
    EXPECT_EQ(c->get_inrush_op_steps(), -2);
    EXPECT_EQ(c->get_turn_onoff_op_steps(), -2);
}

TEST_F(PaControl, ChoosingAnotherRolesSourceExchangesTheTwo) {
    ASSERT_EQ(c->get_analysis_input_cur_src(), 1);
    c->set_analysis_input_vol_src(1, true);
    EXPECT_EQ(c->get_analysis_input_vol_src(), 1);
    EXPECT_EQ(c->get_analysis_input_cur_src(), 0);
    EXPECT_EQ(c->get_analysis_output_vol_src(), 2);
    EXPECT_EQ(c->get_analysis_output_cur_src(), 3);
}

TEST_F(PaControl, RepeatedStoredSourcesAreRepairedAndNeverChased) {
    kel_power_analysis_model* m = c->model();
    for (auto* cell : {m->analysis_input_vol_src_cell(), m->analysis_input_cur_src_cell(),
                       m->analysis_output_vol_src_cell(), m->analysis_output_cur_src_cell()})
        cell->set(1, false);
    // A choice among repeated sources exchanges with the first holder only, and returns.
    c->set_analysis_output_cur_src(1, true);
    c->set_analysis_input_vol_src(2, true);
    EXPECT_EQ(c->get_analysis_input_vol_src(), 2);
    c->after_settings_load();
    const int s[4] = {c->get_analysis_input_vol_src(), c->get_analysis_input_cur_src(),
                      c->get_analysis_output_vol_src(), c->get_analysis_output_cur_src()};
    EXPECT_EQ(s[0], 2) << "the first role keeps its source";
    EXPECT_EQ(s[1], 1);
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(s[a], s[b]) << "roles " << a << " and " << b;
    EXPECT_EQ(c->get_analysis_info().input_vol_src, 2);
}

TEST_F(PaControl, WithTheAnalysisOffWindowFlagsStayFalseAndTheDiagramIsLeftAlone) {
    c->set_pwr_quality_result_table(true, true);
    c->set_cur_harmonics_table(true, true);
    c->set_cur_harmonics_hist(true, true);
    c->set_soa_wave(true, true);
    c->set_pwr_quality_power_diagram(true, true);
    EXPECT_FALSE(c->get_pwr_quality_result_table());
    EXPECT_FALSE(c->get_cur_harmonics_table());
    EXPECT_FALSE(c->get_cur_harmonics_hist());
    EXPECT_FALSE(c->get_soa_wave());
    EXPECT_FALSE(c->get_pwr_quality_power_diagram());
    EXPECT_EQ(rec.count("math1"), 0);
    switch_on(0);
    c->set_pwr_quality_power_diagram(true, true);
    EXPECT_TRUE(c->get_pwr_quality_power_diagram());
    EXPECT_TRUE(rec.called("math1 2 0 1")) << "MATH1 = input voltage x input current";
}

TEST_F(PaControl, SameTypeResetsNothingAnotherResetsButKeepsTheSwitch) {
    switch_on(1);
    c->set_cur_harmonics_table(true, true);
    c->set_inrush_op_steps(1, true);
    c->set_analysis_type(1, true);
    EXPECT_TRUE(c->get_cur_harmonics_table());
    EXPECT_EQ(c->get_inrush_op_steps(), 1);
    c->set_analysis_type(6, true);
    EXPECT_FALSE(c->get_cur_harmonics_table());
    EXPECT_EQ(c->get_inrush_op_steps(), -2);
    EXPECT_EQ(c->get_analysis_switch(), 1);
    EXPECT_EQ(c->get_analysis_type(), 6);
    EXPECT_TRUE(rec.called("remove_kind 3"));
}

TEST_F(PaControl, SoaAxesKeepMinimumBelowMaximum) {
    struct Case {
        const char* name;
        void (kel_power_analysis_control::*set)(double, bool);
        double start_min, start_max, value, want_min, want_max;
    };
    const double e = static_cast<double>(9999.99f), g = static_cast<double>(0.01f);
    const Case cases[] = {
        {"x_min above the edge", &kel_power_analysis_control::set_soa_x_min, 0, 10, 20000, e, 10000},
        {"x_min over the maximum", &kel_power_analysis_control::set_soa_x_min, 0, 3, 5, 5, 5 + g},
        {"x_min below the range", &kel_power_analysis_control::set_soa_x_min, 0, -9999.995, -20000, -10000, -10000 + g},
        {"x_max under the minimum", &kel_power_analysis_control::set_soa_x_max, 4, 10, 2, 2 - g, 2},
        {"x_max above the range", &kel_power_analysis_control::set_soa_x_max, 0, 10, 30000, 0, 10000},
        {"y_min clamped", &kel_power_analysis_control::set_soa_y_min, 0, 10, 20000, e, 10000},
        {"y_max under the minimum", &kel_power_analysis_control::set_soa_y_max, 7, 10, 7, 7 - g, 7},
    };
    for (const Case& k : cases) {
        const bool x = k.set == &kel_power_analysis_control::set_soa_x_min ||
                       k.set == &kel_power_analysis_control::set_soa_x_max;
        auto* lo = x ? c->model()->soa_x_min_cell() : c->model()->soa_y_min_cell();
        auto* hi = x ? c->model()->soa_x_max_cell() : c->model()->soa_y_max_cell();
        hi->set(k.start_max, false);
        lo->set(k.start_min, false);
        (c.get()->*k.set)(k.value, true);
        EXPECT_DOUBLE_EQ(lo->get(), k.want_min) << k.name;
        EXPECT_DOUBLE_EQ(hi->get(), k.want_max) << k.name;
    }
}

TEST_F(PaControl, PowerLimitStaysWithinTheProductOfTheOtherTwo) {
    c->set_soa_vol_lim(5, true);
    c->set_soa_cur_lim(5, true);
    c->set_soa_power_lim(100, true);
    EXPECT_DOUBLE_EQ(c->get_soa_power_lim(), 25);
    c->set_soa_power_lim(0.05, true);
    EXPECT_DOUBLE_EQ(c->get_soa_power_lim(), static_cast<double>(0.1f));
    c->set_soa_power_lim(25, true);
    c->set_soa_vol_lim(10, true);
    EXPECT_DOUBLE_EQ(c->get_soa_power_lim(), 25);
    c->set_soa_vol_lim(1, true);
    EXPECT_DOUBLE_EQ(c->get_soa_power_lim(), 5);
}

TEST_F(PaControl, SwitchingAndSlewSettersResetTheirItemsOnlyOnChange) {
    c->set_switching_vol_ref(0, true);
    EXPECT_EQ(c->get_switching_vol_ref(), 1);
    EXPECT_EQ(rec.count("reset_stats"), 9) << "items 69..77";
    rec.calls.clear();
    c->set_switching_vol_ref(1, true);
    c->set_switching_rds_on(500, true);
    EXPECT_DOUBLE_EQ(c->get_switching_rds_on(), 200);
    EXPECT_EQ(rec.count("reset_stats"), 9);
    rec.calls.clear();
    c->set_slew_rate_edge(1, true);
    EXPECT_TRUE(rec.called("reset_stats 78"));
    EXPECT_TRUE(rec.called("reset_stats 79"));
}

TEST_F(PaControl, InfoRecordPacksSixBytesLowFirst) {
    c->set_analysis_input_vol_src(3, true);  // 3 1 2 0
    c->set_cur_harmonics_freq(2, true);
    c->set_cur_harmonics_std(1, true);
    c->update_analysis_set_info();
    EXPECT_EQ(c->get_analysis_set_info(), 0x010200020103ull);
    EXPECT_TRUE(c->get_analysis_set_info_update());
}

TEST_F(PaControl, TextGettersAlwaysTerminate) {
    const std::string long_name(300, 'n');
    ASSERT_EQ(c->set_analysis_save_file_name(long_name.c_str(), 300, true), 1);
    char buf[256];
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(c->get_analysis_save_file_name(buf, sizeof buf), 1);
    EXPECT_EQ(buf[255], '\0');
    EXPECT_LE(std::strlen(buf), 255u);
    char small[10];
    ASSERT_EQ(c->get_analysis_save_file_name(small, sizeof small), 1);
    EXPECT_EQ(std::string(small), "nnnnnnnnn");
    EXPECT_EQ(c->get_analysis_save_file_name(nullptr, 10), 0);
    EXPECT_EQ(c->set_analysis_save_file_path(nullptr, 3, true), 0);
    c->set_export_path("USB0");
    ASSERT_EQ(c->get_analysis_save_file_path(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "USB0");
    ASSERT_EQ(c->get_analysis_load_file_path(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "Local:/soa_mask.csv");
}

TEST_F(PaControl, ItemValuesReadTheirEntryOnly) {
    pa_clear_results();
    pa_set_result(PA_RDS, 0.25f);
    pa_set_result_valid(PA_RDS, 1);
    float v = 0;
    EXPECT_EQ(c->get_pa_item_value(68, &v), 1);
    EXPECT_FLOAT_EQ(v, 0.25f);
    v = 7;
    EXPECT_EQ(c->get_pa_item_value(55, &v), 0);
    EXPECT_EQ(c->get_pa_item_value(84, &v), 0);
    EXPECT_EQ(v, 7);
}

} // namespace
