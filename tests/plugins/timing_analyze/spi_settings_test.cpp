// The SPI analyzer's settings: cell ranges and source flags, standard limits, clear, the
// parameter file both ways (including a medium that cannot take the file), the decoder
// hand-over, and the pass record's reset steps.
#include "plugins/decode/DecodeControl.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string temp_path(const char* name) { return testing::TempDir() + name; }

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct SpiSettings : testing::Test {
    SPI_Analyzer& a = *SPI_Analyzer::instance();
    void SetUp() override { a.clear(); }
};

} // namespace

TEST_F(SpiSettings, SourcesClampAndSetTheAnalogFlags) {
    EXPECT_TRUE(a.set_cs_src(2, true));
    EXPECT_TRUE(a.cs_is_analog);
    a.set_cs_src(4, true);
    EXPECT_FALSE(a.cs_is_analog);
    a.set_cs_src(1, true);
    a.set_cs_src(7, true);
    EXPECT_EQ(a.get_cs_src(), 4);
    EXPECT_FALSE(a.cs_is_analog);
    a.set_sck_src(5, true);
    EXPECT_EQ(a.get_sck_src(), 3);
    a.set_high_time(0, true);
    EXPECT_DOUBLE_EQ(a.get_high_time(), 1e-9);
    a.set_threshold_high(95.0f, true);
    EXPECT_FLOAT_EQ(a.get_threshold_high(), 90.0f);
}

TEST_F(SpiSettings, DefaultLimitsKeepSourcesEdgeQualityAndMonotonicity) {
    a.set_sdi_src(1, true);
    a.set_edge(ANALYZE_EDGE_FALLING, true);
    a.set_quality(ANALYZE_ON, true);
    a.set_monot(2.5, true);
    a.set_level(5.0, true);
    a.set_cs_hd(7e-9, true);
    a.set_speed_filter(ANALYZE_ON, true);
    a.set_threshold_low(40.0f, true);
    a.load_default_limits();
    EXPECT_DOUBLE_EQ(a.get_level(), 3.3);
    EXPECT_DOUBLE_EQ(a.get_cs_hd(), 2e-9);
    EXPECT_EQ(a.get_speed_filter(), ANALYZE_OFF);
    EXPECT_FLOAT_EQ(a.get_threshold_low(), 30.0f);
    EXPECT_EQ(a.get_sdi_src(), 1);
    EXPECT_EQ(a.get_edge(), ANALYZE_EDGE_FALLING);
    EXPECT_EQ(a.get_quality(), ANALYZE_ON);
    EXPECT_DOUBLE_EQ(a.get_monot(), 2.5);
}

TEST_F(SpiSettings, ClearRestoresSourcesEdgeAndLimits) {
    a.set_sck_src(2, true);
    a.set_sdo_src(3, true);
    a.set_edge(ANALYZE_EDGE_FALLING, true);
    a.set_vih_max(5.0, true);
    a.clear();
    EXPECT_EQ(a.get_sck_src(), 0);
    EXPECT_EQ(a.get_cs_src(), 4);
    EXPECT_EQ(a.get_sdi_src(), 4);
    EXPECT_EQ(a.get_sdo_src(), 4);
    EXPECT_FALSE(a.cs_is_analog || a.sdi_is_analog || a.sdo_is_analog);
    EXPECT_EQ(a.get_edge(), ANALYZE_EDGE_RISING);
    EXPECT_DOUBLE_EQ(a.get_vih_max(), 3.8);
}

TEST_F(SpiSettings, TextCellsHaveTheirDefaultsAndTakeAnyText) {
    char buf[256];
    ASSERT_TRUE(a.get_param_name(buf));
    EXPECT_STREQ(buf, "analysis-param1");
    a.get_param_path(buf);
    EXPECT_STREQ(buf, "Local");
    EXPECT_FALSE(a.get_param_load_name(nullptr));
    a.set_param_load_name("Local:/p/x.csv", true);
    a.get_param_load_name(buf);
    EXPECT_STREQ(buf, "Local:/p/x.csv");
}

TEST_F(SpiSettings, ParameterFileRoundTripsInWholeNanoseconds) {
    const std::string path = temp_path("spi_round.csv");
    a.set_level(5.0, true);
    a.set_vil_min(-1.25, true);
    a.set_high_time(2.4e-9, true);
    a.set_sdo_avl(3.6e-6, true);
    a.set_sdo_dis_switch(ANALYZE_ON, true);
    a.set_speed_max(2.5e7, true);
    a.set_threshold_high(75.5f, true);
    a.set_overshoot(1.5, true);
    ASSERT_EQ(a.save_params(path.c_str()), 0);
    const std::string text = read_text(path);
    EXPECT_EQ(text.rfind("SPI Params\nParam,Value,Unit,\nLevel,5.000000000,V,\n", 0), 0u) << text;
    EXPECT_NE(text.find("\ntHIGH(min),2,ns,\n"), std::string::npos);
    EXPECT_NE(text.find("\ntDIS.SDO,1,,\n"), std::string::npos);
    EXPECT_NE(text.find("\nHigh Thresh,75.500000,PCT,\n"), std::string::npos);

    a.load_default_limits();
    ASSERT_EQ(a.load_params(path.c_str()), 0);
    EXPECT_DOUBLE_EQ(a.get_level(), 5.0);
    EXPECT_DOUBLE_EQ(a.get_vil_min(), -1.25);
    EXPECT_DOUBLE_EQ(a.get_high_time(), 2e-9);
    EXPECT_DOUBLE_EQ(a.get_sdo_avl(), 3.6e-6);
    EXPECT_EQ(a.get_sdo_dis_switch(), ANALYZE_ON);
    EXPECT_DOUBLE_EQ(a.get_speed_max(), 2.5e7);
    EXPECT_FLOAT_EQ(a.get_threshold_high(), 75.5f);
    EXPECT_DOUBLE_EQ(a.get_overshoot(), 1.5);
    EXPECT_EQ(a.standard_label, "Standard: spi_round.csv");

    // An independent CSV reader sees 25 rows of three fields and an empty fourth.
    const std::string cmd = "python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1]))); "
                            "assert len(r)==25 and all(len(x)==4 and x[3]=='' for x in r[1:]), r\" " +
                            path;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(SpiSettings, LoadSkipsBadRowsAndClampsValues) {
    const std::string path = temp_path("spi_rows.csv");
    write_text(path, "tHIGH(min),0,ns,\n"
                     "Level,abc,V,\n"
                     "level,7,V,\n"
                     "Vih(max),4.5\r\n"
                     "no comma here\n"
                     ",5,\n"
                     "tLOW(min),12x,ns,\n"
                     "Overshoot,1,V,\nOvershoot,2,V,\n");
    ASSERT_EQ(a.load_params(path.c_str()), 0);
    EXPECT_DOUBLE_EQ(a.get_high_time(), 1e-9);
    EXPECT_DOUBLE_EQ(a.get_level(), 3.3);
    EXPECT_DOUBLE_EQ(a.get_vih_max(), 4.5);
    EXPECT_DOUBLE_EQ(a.get_low_time(), 5e-9);
    EXPECT_DOUBLE_EQ(a.get_overshoot(), 2.0);
    EXPECT_EQ(a.load_params(temp_path("missing/none.csv").c_str()), -1);
}

TEST_F(SpiSettings, SaveReportsAFileThatCannotBeWritten) {
    EXPECT_EQ(a.save_params(temp_path("missing/none.csv").c_str()), -1);
    // A full medium: the open succeeds but the data cannot be stored.
    if (std::FILE* probe = std::fopen("/dev/full", "w")) {
        std::fclose(probe);
        EXPECT_EQ(a.save_params("/dev/full"), -1);
    }
}

TEST_F(SpiSettings, DecoderHandOverBothWays) {
    create_decode_control();
    DecodeControl& dc = *DecodeControl::instance();
    const int b = dc.get_decode_bus_id();
    dc.set_decode_src(b, 0, 6, false); // clock on D2
    dc.set_decode_src(b, 1, 1, false); // data on CH2
    dc.set_decode_src(b, 2, 9, false); // chip select on D5
    a.set_sdo_src(2, true);
    a.copy_decode_param();
    EXPECT_EQ(a.get_sck_src(), 3);
    EXPECT_EQ(a.get_sdi_src(), 1);
    EXPECT_EQ(a.get_cs_src(), 4);
    EXPECT_EQ(a.get_sdo_src(), 2);

    a.set_sck_src(2, true);
    a.set_cs_src(0, true);
    a.set_sdi_src(4, true);
    a.set_edge(ANALYZE_EDGE_FALLING, true);
    dc.set_decode_bus_switch(b, false, false);
    a.apply_decode_settings();
    EXPECT_EQ(dc.get_decode_type(b), DECODE_TYPE_SPI);
    EXPECT_EQ(dc.get_decode_src(b, 0), 2);
    EXPECT_EQ(dc.get_decode_src(b, 2), 0);
    EXPECT_EQ(dc.get_decode_src(b, 1), 1); // an unused line leaves the bus's line alone
    EXPECT_EQ(static_cast<int>(dc.get_spi_clk_polarity(b)), 1);
    EXPECT_EQ(static_cast<int>(dc.get_spi_idle(b)), 1);
    EXPECT_TRUE(dc.get_bus_switch(b));
}

TEST_F(SpiSettings, RecordResetStepsKeepWhatTheyMust) {
    a.display_items[3].Value = "1V";
    a.plain_items[3].Status = "Pass";
    a.param_positions[3].found = 1;
    a.reset_result_texts();
    EXPECT_EQ(a.display_items[3].Index, "4");
    EXPECT_EQ(a.display_items[3].Name, "VIL.CS");
    EXPECT_EQ(a.display_items[3].Value, "---");
    EXPECT_EQ(a.plain_items[3].Status, "---");
    EXPECT_EQ(a.param_positions[3].found, 0);
    EXPECT_EQ(a.param_positions[7].kind, 1u);
    EXPECT_EQ(a.param_positions[8].kind, 0u);

    a.trace_samples[0].assign(20, 7);
    a.trace_count[0] = 20;
    a.frames.push_back({1, 2});
    a.level_values[4].value = 2.0f;
    a.sdo_hold_times.push_back({});
    a.sdo_valid_times.push_back({});
    a.clear_sdo_lists();
    EXPECT_TRUE(a.sdo_valid_times.empty());
    EXPECT_EQ(a.sdo_hold_times.size(), 1u);
    a.high_times.push_back({});
    a.clear_work_lists();
    EXPECT_TRUE(a.high_times.empty() && a.sdo_hold_times.empty());
    EXPECT_EQ(a.level_values[4].value, 0.0f);
    EXPECT_EQ(a.trace_count[0], 20u);
    EXPECT_EQ(a.frames.size(), 1u);
    a.clear_data();
    EXPECT_EQ(a.trace_count[0], 0u);
    EXPECT_TRUE(a.trace_samples[0].empty());
}
