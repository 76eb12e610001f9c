#include "board/api/ChannelSet.h"
#include "board/api/FrontEndLinks.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/frontend/TALVENOXA_ChannelSet.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "board/channel/VGA_LMH6518_SPI.h"
#include "tests/board/frontend/adc_rig.h"
#include "board/channel/talvenoxa_io.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using osc::test::record;

// Counts the relay-word sends and passes everything on to the board's relay word.
class CountingIo : public MSO_IO_Ctrl {
public:
    explicit CountingIo(MSO_IO_Ctrl& real) : real(real) {}
    void set_channel(int ch, const CHANNEL_HW_INFO* info) override { real.set_channel(ch, info); }
    void set_trigger_path(int s, int c) override { real.set_trigger_path(s, c); }
    void clear_trigger_path() override { real.clear_trigger_path(); }
    void send_cmd() override {
        ++sends;
        real.send_cmd();
    }
    void update_all() override {
        ++updates;
        real.update_all();
    }
    void clear() override { real.clear(); }
    int sends = 0;
    int updates = 0;
    MSO_IO_Ctrl& real;
};

class ChannelSetTest : public osc::test::AdcTest {
protected:
    void SetUp() override {
        AdcTest::SetUp();
        ASSERT_TRUE(fe.attach());
        relay = std::make_unique<talvenoxa_io>();
        io = std::make_unique<CountingIo>(*relay);
        chan = std::make_unique<cChannelCaliData>();
        cal = std::make_unique<PhyParamCal>(chan.get(), cali.get());
        set = std::make_unique<TALVENOXA_ChannelSet>(cal.get(), adc.get(), &vga, &dac, io.get());
    }
    void TearDown() override {
        set_mso_io_sources({});
        fe.detach();
    }
    // Registers a channel set on this fixture's objects, which then live for the process
    // as the registered set does.
    ChannelSet* register_for_process() {
        if (ChannelSet* existing = get_channel_set())
            return existing;
        relay.release();
        chan.release();
        cali.release();
        auto* registered = new TALVENOXA_ChannelSet(cal.release(), adc.release(), new VGA_LMH6518_SPI,
                                                     new DAC_MS5268_DUAL_CHIP, io.release());
        EXPECT_EQ(channel_set_instantiate(registered), 1);
        return registered;
    }
    int dac_words() const { return static_cast<int>(fe.dac_low.words().size() + fe.dac_high.words().size()); }

    osc::sim::SimFrontEnd fe;
    DAC_MS5268_DUAL_CHIP dac;
    VGA_LMH6518_SPI vga;
    std::unique_ptr<talvenoxa_io> relay;
    std::unique_ptr<CountingIo> io;
    std::unique_ptr<cChannelCaliData> chan;
    std::unique_ptr<PhyParamCal> cal;
    std::unique_ptr<TALVENOXA_ChannelSet> set;
};

TEST_F(ChannelSetTest, PreOffsetSplitsIntoFineAndCoarseCodes) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(set->set_pre_offset(0, 1000.5f), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("usVualC = 1000, usVualX = 1017"), std::string::npos);
    EXPECT_EQ(fe.dac_low.output(0), 1017);
    EXPECT_EQ(fe.dac_low.output(4), 1000);

    // At the top the pair stays at the converter's highest code instead of being refused.
    EXPECT_EQ(set->set_pre_offset(2, 65535.99f), 1);
    EXPECT_EQ(fe.dac_high.output(10), 65534);
    EXPECT_EQ(fe.dac_high.output(12), 65534);

    fe.dac_high.detach();
    EXPECT_EQ(set->set_pre_offset(3, 100.0f), 0);  // a word that did not go out
    fe.dac_high.attach();

    int before = dac_words();
    EXPECT_EQ(set->set_pre_offset(4, 100.0f), 0);
    EXPECT_EQ(set->set_gain(4, nullptr), 0);
    EXPECT_EQ(dac_words(), before);
}

TEST_F(ChannelSetTest, SampleRateOfTheOpenChannels) {
    struct Case {
        ChannelStates list;
        std::uint64_t rate;
    };
    const Case cases[] = {
        {{6, {1, 0, 1, 0, 0, 0}}, 625000000},   {{6, {1, 0, 0, 0, 1, 0}}, 625000000},
        {{6, {1, 1, 1, 0, 0, 0}}, 312500000},   {{6, {1, 1, 1, 1, 0, 0}}, 312500000},
        {{6, {1, 1, 1, 1, 1, 0}}, 1250000000},  {{0, {1, 1, 0, 0, 0, 0}}, 1250000000},
        {{6, {1, 0, 0, 0, 0, 0}}, 1250000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set->get_sample_rate(c.list), c.rate);
    EXPECT_EQ(set->get_sample_rate_by_mask(0x10), 1250000000u);
    EXPECT_EQ(set->get_sample_rate_by_mask(0xF), 312500000u);
    EXPECT_EQ(set->get_sample_rate_by_mask(0x5), 625000000u);
    EXPECT_EQ(set->get_adc_bits(), 12);
}

TEST_F(ChannelSetTest, OffsetOfATriggerSourceOnlySendsTheRelayWord) {
    CHANNEL_HW_INFO r = record(1, 5);
    int before = dac_words();
    rig.link.fpga.clear_logs();
    EXPECT_EQ(set->set_vertical_offset(5, &r, 10.0f, 0.0f), 1);
    EXPECT_EQ(dac_words(), before);
    EXPECT_TRUE(rig.link.fpga.write_log().empty());
    EXPECT_EQ(io->sends, 1);
    EXPECT_TRUE(set->set_external_trigger(20, &r, 0.0f, 0.0f));
    EXPECT_EQ(io->sends, 2);
}

TEST_F(ChannelSetTest, TheSimulatedBoardShowsRangeAndOffset) {
    osc::sim::SimAdcCodeModel model(fe, &rig.bridge);
    model.use_exact_defaults(true);
    struct Case {
        int ch;
        int range;
        int coupling;
        float zero_position;  // ADC codes from the screen centre
    };
    const Case cases[] = {{0, 5, 0, 100.0f}, {1, 9, 1, -250.0f}, {2, 0, 0, 0.0f}, {3, 12, 0, 400.0f}};
    for (const Case& c : cases) {
        CHANNEL_HW_INFO r = record(1, c.range);
        r.coupling = static_cast<std::uint8_t>(c.coupling);
        relay->set_channel(c.ch, &r);
        relay->send_cmd();
        EXPECT_EQ(set->set_gain(c.ch, &r), 1);
        EXPECT_EQ(set->set_vertical_offset(c.ch, &r, 0.0f, c.zero_position), 1);
        osc::sim::FrontEndState s = fe.channel_state(c.ch);
        EXPECT_EQ(s.range_index, c.range) << c.ch;
        EXPECT_EQ(s.coupling, c.coupling) << c.ch;
        EXPECT_NEAR(s.pre_offset, cal->calculate_offset(c.ch, &r, c.zero_position, 0.0f), 0.03) << c.ch;
        // The closed loop puts a 0 V input where the offset asked for it.
        EXPECT_NEAR(model.code(c.ch, 0.0, 0.0, 0), 2048 + c.zero_position, 1.0) << c.ch;
    }
}

TEST_F(ChannelSetTest, UpdateTakesTheChannelModels) {
    EXPECT_EQ(set->update(), -1);
    set_mso_io_sources({[](int ch, CHANNEL_HW_INFO* info) {
                            info->impedance = 1;
                            info->coupling = static_cast<std::uint8_t>(ch & 1);
                            info->v_range = static_cast<std::int8_t>(ch + 3);
                            info->bandwidth_limit = 1;
                            return true;
                        },
                        nullptr});
    EXPECT_EQ(set->update(), 1);
    EXPECT_GE(io->updates, 1);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(set->state(ch).impedance, 1);
        EXPECT_EQ(set->state(ch).coupling, ch & 1);
        EXPECT_EQ(set->state(ch).pre_damping, ch + 3);
        EXPECT_EQ(set->state(ch).bandwidth, 1);
    }
    EXPECT_EQ(set->set_input_impedance(4, 1), 0);
    EXPECT_EQ(set->set_coupling(3, 1), 1);
    EXPECT_EQ(set->state(3).coupling, 1);
}

TEST_F(ChannelSetTest, StartUpSetsEveryChannel) {
    bool active[4] = {};
    std::vector<std::pair<int, bool>> model_steps;
    std::vector<std::string> pass;
    FrontEndLinks& core = front_end_links();
    core.set_channel_active = [&active](int ch, bool on) { active[ch] = on; };
    core.model_init = [&model_steps](int ch, bool on) { model_steps.emplace_back(ch, on); };
    core.push_channel_settings = [&pass] { pass.push_back("channel"); };
    core.push_all_settings = [&pass] { pass.push_back("all"); };
    core.execute = [&pass](bool run) { pass.push_back(run ? "execute running" : "execute"); };
    set_mso_io_sources({[](int ch, CHANNEL_HW_INFO* info) {
                            info->v_range = static_cast<std::int8_t>(4 + ch);
                            return true;
                        },
                        nullptr});
    int sends = io->sends;
    set->init_channels();
    EXPECT_TRUE(active[0] && !active[1] && active[2] && !active[3]);
    EXPECT_EQ(model_steps, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}, {3, false}}));
    // The open channels' settings queued one by one, then everything, then one pass.
    EXPECT_EQ(pass, (std::vector<std::string>{"channel", "channel", "all", "execute running"}));
    EXPECT_EQ(io->sends, sends + 2);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(fe.channel_state(ch).filter_code, 1) << ch;
        EXPECT_EQ(vga.word(ch) & 0x1F, VGA_LMH6518_SPI::gain_of_range(4 + ch) & 0x1F) << ch;
    }
}

TEST_F(ChannelSetTest, OneChannelSetPerProcess) {
    EXPECT_EQ(channel_set_instantiate(nullptr), 0);
    TALVENOXA_ChannelSet other(cal.get(), adc.get(), &vga, &dac, io.get());
    ChannelSet* first = register_for_process();
    EXPECT_EQ(channel_set_instantiate(&other), 0);
    EXPECT_EQ(get_channel_set(), first);
}

} // namespace
