// The generator controller: start-up state, channel-wide operations, carrier and modulation
// programming, levels and units, arbitrary waves, and the lock under concurrent callers.
#include "tests/ui/10_3_inch/awg/control/awg_control_rig.h"

#include "plugins/awg/ka_awg_reg.h"
#include "base/lock_order.h"
#include "platform/sys_path.h"
#include "runtime_utils/wave_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace awg_control_test;
using awg_test::count_reg;
using awg_test::Word;

namespace {

class AwgControl : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    kel_awg_set_contr& c = contr();
    const awg_channel_cells& g1 = cells(0);
    const awg_channel_cells& g2 = cells(1);
    osc::sim::SimAwg& awg = awg_test::rig().awg;

    std::uint64_t freq_word(int ch) {
        awg_test::drain();
        return awg.wide(ch, ka_awg_reg::kFrequency, 3);
    }
    // The open output's peak-to-peak volts over one period of the carrier.
    double open_vpp(int ch, double hz) {
        awg_test::drain();
        auto out = awg.output();
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < 4000; ++i) {
            const double v = out->volts(ch, static_cast<std::int64_t>(i / hz / 4000 * 1e12));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    }
    std::string root_file(const std::string& instrument_path) { return osc::sys_path(instrument_path); }
};

TEST_F(AwgControl, StartsOffContinuousSineNotInverted) {
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    c.set_work_mode(AWG_CH_2, AWG_MODE_FM, false);
    c.set_base_wave(AWG_CH_2, AWG_WAVE_SQUARE, false);
    c.set_reverse(AWG_CH_1, true, false);
    c.awg_hw_sync();
    awg_test::drain();
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(cells(ch).output_switch->get(), AWG_OUTPUT_OFF);
        EXPECT_EQ(cells(ch).output_type->get(), AWG_MODE_CONTINUOUS);
        EXPECT_EQ(cells(ch).base_wave->get(), AWG_WAVE_SINE);
        EXPECT_EQ(cells(ch).reverse->get(), 0);
        EXPECT_EQ(awg.reg(ch, ka_awg_reg::kOutputSwitch), 0);
        EXPECT_EQ(awg.reg(ch, ka_awg_reg::kOutputType), 0);
        EXPECT_EQ(awg.reg(ch, ka_awg_reg::kInvert), 0);
        EXPECT_EQ(awg.reg(ch, ka_awg_reg::kWaveSource), 0) << "sine plays from the table";
    }
    EXPECT_EQ(awg.protocol_errors(), 0);
}

TEST_F(AwgControl, PeriodLoadAndFrequencyRechecks) {
    c.set_period(AWG_CH_1, false, 10e-9);
    EXPECT_DOUBLE_EQ(g1.frequency->get(), 50e6);
    EXPECT_EQ(prompts(), std::vector<std::string>{text_of("MSG_WARNING_LIMIT")});
    c.set_period(AWG_CH_1, false, 1e-3);
    EXPECT_NEAR(g1.frequency->get(), 1000, 1e-9);
    EXPECT_EQ(freq_word(0), ka_awg_reg::frequency_word(1000));

    c.set_amplitude(AWG_CH_1, false, 1.0);
    const std::size_t before = word_count();
    c.set_load(AWG_CH_1, 50, false);
    EXPECT_NEAR(g1.amplitude->get(), 0.5, 1e-9);
    EXPECT_TRUE(words_since(before).empty()) << "a load change writes no register";

    // A pulse's frequency change re-checks its edges and duty.
    c.set_base_wave(AWG_CH_1, AWG_WAVE_PULSE, false);
    c.set_rise_time(AWG_CH_1, false, 0.0003);
    c.set_frequency(AWG_CH_1, false, 10000);
    EXPECT_DOUBLE_EQ(g1.rise_time->get(), 0.000039993);
    // A ramp's re-checks its symmetry.
    c.set_base_wave(AWG_CH_1, AWG_WAVE_RAMP, false);
    c.set_frequency(AWG_CH_1, false, 10000);
    c.set_symmetry(AWG_CH_1, false, 0.1);
    prompts();
    c.set_frequency(AWG_CH_1, false, 400000);
    EXPECT_NEAR(g1.symmetry->get(), 4.0, 1e-9);
    EXPECT_EQ(prompts(), std::vector<std::string>{text_of("MSG_WARNING_LIMIT")});
}

TEST_F(AwgControl, CarrierSourcesPerWaveAndMode) {
    struct Case {
        awg_base_wave_t wave;
        awg_output_type_t mode;
        int source;  // 0 table, 1 edge generator
    };
    const Case cases[] = {
        {AWG_WAVE_SINE, AWG_MODE_CONTINUOUS, 0}, {AWG_WAVE_SQUARE, AWG_MODE_CONTINUOUS, 1},
        {AWG_WAVE_RAMP, AWG_MODE_CONTINUOUS, 1}, {AWG_WAVE_RAMP, AWG_MODE_AM, 1},
        {AWG_WAVE_RAMP, AWG_MODE_ASK, 1},        {AWG_WAVE_RAMP, AWG_MODE_FM, 0},
        {AWG_WAVE_RAMP, AWG_MODE_FSK, 0},        {AWG_WAVE_RAMP, AWG_MODE_SWEEP, 0},
        {AWG_WAVE_PULSE, AWG_MODE_CONTINUOUS, 1}, {AWG_WAVE_DC, AWG_MODE_CONTINUOUS, 0},
    };
    for (const Case& k : cases) {
        c.set_work_mode(AWG_CH_1, AWG_MODE_CONTINUOUS, false);
        c.set_base_wave(AWG_CH_1, k.wave, false);
        c.set_work_mode(AWG_CH_1, k.mode, false);
        awg_test::drain();
        EXPECT_EQ(awg.reg(0, ka_awg_reg::kWaveSource), k.source) << int(k.wave) << " in mode " << int(k.mode);
    }

    // Noise: its own rate, phase 0, whatever was stored.
    c.set_work_mode(AWG_CH_1, AWG_MODE_CONTINUOUS, false);
    c.set_phase(AWG_CH_1, false, 90);
    c.set_frequency(AWG_CH_1, false, 2000);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_NOISE, false);
    EXPECT_EQ(freq_word(0), ka_awg_reg::frequency_word(61035.15625));
    EXPECT_DOUBLE_EQ(g1.phase->get(), 0);
    EXPECT_DOUBLE_EQ(g1.frequency->get(), 2000) << "the stored frequency stays";

    // A square always gets 12 ns edges, also when only the duty changes.
    c.set_base_wave(AWG_CH_1, AWG_WAVE_PULSE, false);
    c.set_rise_time(AWG_CH_1, false, 1e-6);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, false);
    c.set_duty(AWG_CH_1, false, 30);
    awg_test::drain();
    const std::uint64_t square_rise = awg.wide(0, ka_awg_reg::kRiseEnd, 3);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_PULSE, false);
    awg_test::drain();
    EXPECT_GT(awg.wide(0, ka_awg_reg::kRiseEnd, 3), square_rise) << "the pulse uses its stored 1 us rise";

    // An unknown wave programs nothing but still strobes the update.
    const std::size_t before = word_count();
    c.execute_base_wave(AWG_CH_1, 9);
    const std::vector<Word> w = words_since(before);
    EXPECT_EQ(count_reg(w, ka_awg_reg::kApply), 3u);
    EXPECT_EQ(count_reg(w, ka_awg_reg::kWaveSource), 0u);
}

TEST_F(AwgControl, ModulationProgramming) {
    c.set_work_mode(AWG_CH_1, AWG_MODE_ASK, false);
    EXPECT_DOUBLE_EQ(g1.mod_depth->get(), 50);
    awg_test::drain();
    EXPECT_EQ(awg.wide(0, ka_awg_reg::kModAmount, 3), ka_awg_reg::depth_word(50));

    // FSK 1 kHz / 3 kHz: centre 2 kHz, a 1 kHz half span, and the two as sweep limits.
    c.set_work_mode(AWG_CH_1, AWG_MODE_CONTINUOUS, false);
    c.set_frequency(AWG_CH_1, false, 1000);
    c.set_work_mode(AWG_CH_1, AWG_MODE_FSK, false);
    c.set_freq_jump(AWG_CH_1, false, 3000);
    EXPECT_EQ(freq_word(0), ka_awg_reg::frequency_word(2000));
    EXPECT_EQ(awg.wide(0, ka_awg_reg::kModAmount, 3), ka_awg_reg::deviation_word(1000));
    EXPECT_DOUBLE_EQ(g1.sweep_start->get(), 1000);
    EXPECT_DOUBLE_EQ(g1.sweep_stop->get(), 3000);

    // Sweep direction follows start and stop, linear and logarithmic.
    c.set_work_mode(AWG_CH_1, AWG_MODE_SWEEP, false);
    c.set_sweep_start_stop_freq1(AWG_CH_1, false, 10000, 1000);
    for (unsigned char type : {0, 1}) {
        g1.sweep_type->set(type, false);
        std::vector<std::uint16_t> t(1024);
        c.build_mod_table(AWG_CH_1, AWG_MOD_SINE, 16383, 1024, t.data());
        EXPECT_GT(t.front(), 16000) << "falling, type " << int(type);
        EXPECT_LT(t.back(), 20) << "falling, type " << int(type);
        EXPECT_TRUE(std::is_sorted(t.rbegin(), t.rend())) << "type " << int(type);
    }
    c.set_sweep_start_stop_freq(AWG_CH_1, 1, false, 20000);
    EXPECT_DOUBLE_EQ(g1.sweep_stop->get(), 20000);
    std::vector<std::uint16_t> t(1024);
    c.build_mod_table(AWG_CH_1, AWG_MOD_SINE, 16383, 1024, t.data());
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    EXPECT_LT(t.front(), 20);
    EXPECT_GT(t.back(), 16000);
    awg_test::drain();
    EXPECT_EQ(awg.reg(0, ka_awg_reg::kOutputType), 2) << "sweep plays as FM";
}

TEST_F(AwgControl, CopyCarriesModeOutputAndHopButNotUnitOrFiles) {
    c.set_frequency(AWG_CH_1, false, 1000);
    c.set_work_mode(AWG_CH_1, AWG_MODE_FSK, false);
    c.set_freq_jump(AWG_CH_1, false, 3000);
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    c.set_amp_unit(AWG_CH_2, AWG_UNIT_VRMS, false);
    const char file[] = "/run/media/mmcblk0p7/oscillograph/arbdir/x.bsv";
    g2.arb_path->set(const_cast<char*>(file), sizeof file, false);

    c.copy_g1_to_g2();
    awg_test::drain();
    EXPECT_EQ(g2.output_type->get(), AWG_MODE_FSK);
    EXPECT_EQ(g2.output_switch->get(), AWG_OUTPUT_ON);
    EXPECT_DOUBLE_EQ(g2.mod_freq_jump->get(), 3000);
    EXPECT_EQ(awg.reg(1, ka_awg_reg::kOutputSwitch), 1);
    EXPECT_EQ(g2.amp_unit->get(), AWG_UNIT_VRMS);
    char path[kAwgPathSize];
    c.get_arb_path(AWG_CH_2, path, sizeof path);
    EXPECT_STREQ(path, file);
    EXPECT_EQ(c.model()->copy_count()->get(), 1);

    // Sweep limits above the destination's stop arrive whole.
    c.set_work_mode(AWG_CH_1, AWG_MODE_CONTINUOUS, false);
    c.set_sweep_start_stop_freq(AWG_CH_1, 1, false, 40000);
    c.set_sweep_start_stop_freq(AWG_CH_1, 0, false, 30000);
    c.set_sweep_start_stop_freq1(AWG_CH_2, false, 1000, 2000);
    c.copy_g1_to_g2();
    EXPECT_DOUBLE_EQ(g2.sweep_start->get(), 30000);
    EXPECT_DOUBLE_EQ(g2.sweep_stop->get(), 40000);

    c.model()->copy_count()->set(254, false);
    c.copy_g2_to_g1();
    EXPECT_EQ(c.model()->copy_count()->get(), 255);
    c.copy_g2_to_g1();
    EXPECT_EQ(c.model()->copy_count()->get(), 0) << "the 256th copy wraps";
}

TEST_F(AwgControl, LevelsReachTheOpenOutputWithTheLoadCorrection) {
    awg_test::rig().cfg->ClearCal();  // nominal ranges
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    EXPECT_NEAR(open_vpp(0, 1000), 1.0, 0.01);
    c.set_load(AWG_CH_1, 50, false);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    EXPECT_NEAR(open_vpp(0, 1000), 2.0, 0.02);
    c.set_load(AWG_CH_1, 75, false);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    EXPECT_NEAR(open_vpp(0, 1000), 125.0 / 75.0, 0.02);
    // dBm counts 50 ohms even into high impedance: twice the stored amplitude (kept so).
    c.set_load(AWG_CH_1, 1e6, false);
    c.set_amp_unit(AWG_CH_1, AWG_UNIT_DBM, false);
    c.set_amplitude(AWG_CH_1, false, 0.5);
    EXPECT_NEAR(open_vpp(0, 1000), 1.0, 0.01);
}

TEST_F(AwgControl, UnitsAndRounding) {
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_amp_unit(AWG_CH_1, AWG_UNIT_VRMS, false);
    EXPECT_DOUBLE_EQ(c.get_unit_value(AWG_CH_1), 0.354);
    c.set_amp_unit(AWG_CH_1, AWG_UNIT_DBM, false);
    EXPECT_NEAR(c.get_unit_value(AWG_CH_1), 3.979, 1e-9);
    EXPECT_TRUE(c.set_amplitude_dbm(AWG_CH_1, false, 0));
    EXPECT_NEAR(g1.amplitude->get(), 0.6325, 1e-4);

    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, false);
    EXPECT_TRUE(c.set_amplitude_in_unit(AWG_CH_1, AWG_UNIT_VRMS, false, 0.5));
    EXPECT_NEAR(g1.amplitude->get(), 1.0, 1e-9);
    EXPECT_EQ(g1.amp_unit->get(), AWG_UNIT_VRMS);

    struct Round {
        double in, out;
    };
    for (const Round& r : {Round{0.0015, 0.002}, Round{-0.0015, -0.001}, Round{0.0004, 0.0}, Round{2.3456, 2.346}})
        EXPECT_NEAR(kel_awg_set_contr::precision_valid_limit(r.in), r.out, 1e-12) << r.in;

    // Noise has its own ratio, not the carrier file's; an arbitrary wave whose file does not
    // load has none, and Vrms or dBm entries are refused rather than made infinite.
    c.set_base_wave(AWG_CH_1, AWG_WAVE_NOISE, false);
    const float noise = c.get_rms_ratio(AWG_CH_1);
    EXPECT_GT(noise, 0.1f);
    EXPECT_LT(noise, 0.5f);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_ARB, false);
    const char missing[] = "/run/media/mmcblk0p7/oscillograph/arbdir/none.bsv";
    g1.arb_path->set(const_cast<char*>(missing), sizeof missing, false);
    EXPECT_EQ(c.get_rms_ratio(AWG_CH_1), 0.0f);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_amp_unit(AWG_CH_1, AWG_UNIT_VPP, false);
    EXPECT_FALSE(c.set_amplitude_in_unit(AWG_CH_1, AWG_UNIT_VRMS, false, 0.5));
    EXPECT_FALSE(c.set_amplitude_in_unit(AWG_CH_1, AWG_UNIT_DBM, false, 0));
    EXPECT_DOUBLE_EQ(g1.amplitude->get(), 1.0);
    EXPECT_EQ(g1.amp_unit->get(), AWG_UNIT_VPP);
}

TEST_F(AwgControl, ArbitraryWavesFromFiles) {
    char out[kAwgPathSize];
    ASSERT_TRUE(kel_awg_set_contr::resolve_arb_path("arbdir:/user/w.bsv", out, sizeof out));
    EXPECT_STREQ(out, "/run/media/mmcblk0p7/oscillograph/arbdir/user/w.bsv");

    // A path naming no known place is stored empty and fails to load.
    prompts();
    EXPECT_FALSE(c.set_arb_path(AWG_CH_1, "C:/a.bsv", false));
    c.get_arb_path(AWG_CH_1, out, sizeof out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(prompts(), std::vector<std::string>{text_of("MSG_ERROR_LOAD_FAIL")});

    // A text file written by an independent writer (python's csv module, CR LF lines)
    // loads sample for sample: a triangle over 4096 samples, scaled to the full table.
    const std::string dir = root_file(kel_awg_set_contr::kArbDir);
    std::filesystem::create_directories(dir);
    const std::string csv = dir + "/tri.csv";
    const std::string script =
        "import csv,sys\n"
        "w=csv.writer(open(sys.argv[1],'w',newline=''))\n"
        "w.writerow(['[HEAD]:3']); w.writerow(['VPP:2']); w.writerow(['[DATA]:4096'])\n"
        "for i in range(4096): w.writerow(['%.6f' % (1 - abs(i - 2048) / 1024.0)])\n";
    const std::string py = dir + "/make_csv.py";
    std::ofstream(py) << script;
    ASSERT_EQ(std::system(("python3 " + py + " " + csv).c_str()), 0);
    ASSERT_TRUE(c.set_arb_path(AWG_CH_1, "arbdir:/tri.csv", false));
    EXPECT_EQ(prompts(), std::vector<std::string>{text_of("MSG_NORMAL_LOAD_SUCCESS")});
    awg_test::drain();
    const std::vector<std::int16_t> table = awg.base_table(0);
    int worst = 0;
    for (int i = 0; i < 4096; ++i) {
        const double expect = (1 - std::abs(i - 2048) / 1024.0) * 32767;
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(table[static_cast<std::size_t>(i)] - expect))));
    }
    EXPECT_LE(worst, 2);

    // A flat file loads as zeros.
    {
        std::ofstream flat(dir + "/flat.csv");
        flat << "[HEAD]:3\nVPP:1\n[DATA]:16\n";
        for (int i = 0; i < 16; ++i)
            flat << "0.25\n";
    }
    ASSERT_TRUE(c.set_arb_path(AWG_CH_1, "arbdir:/flat.csv", false));
    awg_test::drain();
    const std::vector<std::int16_t> flat = awg.base_table(0);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(AwgControl, ReceivedFilesStayInTheUserDirectory) {
    std::string data = "[HEAD]:3\nVPP:2\n[DATA]:1024\n";
    for (int i = 0; i < 1024; ++i)
        data += std::to_string(std::sin(2 * M_PI * i / 1024)) + "\n";
    ASSERT_TRUE(c.upload_mod_arb(AWG_CH_1, data.data(), data.size(), "m.csv"));
    EXPECT_TRUE(std::filesystem::exists(root_file(std::string(kel_awg_set_contr::kUserArbDir) + "m.csv")));
    char name[64];
    ASSERT_TRUE(c.get_mod_arb_name(AWG_CH_1, name, sizeof name));
    EXPECT_STREQ(name, "m.csv");

    for (const char* bad : {"../escape.csv", "a/b.csv", "..", "", "/etc/x.csv"})
        EXPECT_FALSE(c.upload_arb(AWG_CH_1, data.data(), data.size(), bad)) << bad;
    EXPECT_FALSE(std::filesystem::exists(root_file("/run/media/mmcblk0p7/oscillograph/arbdir/escape.csv")));
    const std::string long_name(100, 'n');
    EXPECT_FALSE(c.upload_arb(AWG_CH_1, data.data(), data.size(), (long_name + ".csv").c_str()))
        << "a cut name would name another file";

    // A save that fails loads nothing: an older file of that name does not count.
    const std::string blocked = root_file(std::string(kel_awg_set_contr::kUserArbDir) + "old.csv");
    std::filesystem::create_directories(blocked);  // a folder where the file would go
    EXPECT_FALSE(c.upload_arb(AWG_CH_1, data.data(), data.size(), "old.csv"));
}

TEST_F(AwgControl, ConcurrentCallersKeepEverySequenceWhole) {
    // G1 plays a sine and G2 a ramp from the table (FM): every carrier table either channel
    // receives must be its own wave, whole, though both are built in one shared buffer by
    // different threads at once.
    c.set_base_wave(AWG_CH_2, AWG_WAVE_RAMP, false);
    c.set_work_mode(AWG_CH_2, AWG_MODE_FM, false);
    const bool checking = lock_order::checking();
    lock_order::set_checking(true);
    const std::size_t from = word_count();
    std::thread ui([this] {
        for (int i = 0; i < 150; ++i)
            c.set_base_wave(AWG_CH_1, AWG_WAVE_SINE, false);
    });
    std::thread scpi([this] {
        for (int i = 0; i < 150; ++i)
            c.set_frequency(AWG_CH_2, false, 1000 + i);
    });
    std::thread acq([this] {
        for (int i = 0; i < 150; ++i) {
            c.set_phase(static_cast<awg_ch_id_t>(i & 1), false, i % 90);
            c.set_mod_freq(AWG_CH_2, false, 100 + i);
        }
    });
    ui.join();
    scpi.join();
    acq.join();
    lock_order::set_checking(checking);

    const std::vector<Word> w = words_since(from);
    EXPECT_EQ(awg.protocol_errors(), 0);
    std::vector<std::int16_t> sine(4096), ramp(4096);
    osc::wave_sine(32767, 4096, sine.data());
    osc::wave_ramp_symmetry(32767, 4096, ramp.data(), 50.0f, 0.0);
    int tables[2] = {0, 0}, wrong = 0;
    std::vector<std::int16_t> table;
    int table_ch = -1, table_type = -1;
    auto finish = [&] {
        if (table_type == 0 && table.size() == 4096) {
            ++tables[table_ch];
            wrong += table != (table_ch == 0 ? sine : ramp);
        }
        table.clear();
    };
    for (const Word& x : w) {
        if (x.first == ka_awg_reg::kTableDescriptor) {
            finish();
            table_type = x.second & 0x0F;
            table_ch = (x.second & 0x10) ? 1 : 0;
        } else if (x.first == ka_awg_reg::kTableData) {
            table.push_back(static_cast<std::int16_t>(x.second));
        }
    }
    finish();
    EXPECT_GE(tables[0], 150);
    EXPECT_GE(tables[1], 150);
    EXPECT_EQ(wrong, 0) << "tables holding the other channel's wave";
}

TEST_F(AwgControl, SettingsStartAtTheirDefaultsEveryTime) {
    // The generator keeps its settings in memory only: nothing of them reaches the root.
    for (int i = 0; c.model()->cell(i); ++i)
        EXPECT_EQ(c.model()->cell(i)->storage(), CELL_STORE_VOLATILE) << c.model()->cell(i)->name();
}

} // namespace
