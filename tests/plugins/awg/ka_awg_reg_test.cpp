// The generator's register words as they reach its SPI node: encodings, operations, the
// order of one thread's operations, and the link's behaviour when the node is missing or
// refuses words, when two threads program at once, and at exit.
#include "tests/support/awg_rig.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

using awg_test::count_reg;
using awg_test::fresh;
using awg_test::rig;
using awg_test::Word;
using awg_test::words;
using ::testing::ElementsAreArray;

namespace {

ka_awg_reg& reg() { return *rig().cfg->reg(); }

TEST(AwgEncoding, GoldenWords) {
    EXPECT_EQ(ka_awg_reg::phase_word(370), 0x071C71C7u);
    EXPECT_EQ(ka_awg_reg::phase_word(-90), 0xBFFFFFFFu);
    EXPECT_EQ(ka_awg_reg::phase_word(-360), 0u);
    EXPECT_EQ(ka_awg_reg::phase_word(360), 0xFFFFFFFFu);
    EXPECT_EQ(ka_awg_reg::frequency_word(1000), 0x431BDE83u);
    EXPECT_EQ(ka_awg_reg::frequency_word(50e6), 0x333333333334u);
    EXPECT_EQ(ka_awg_reg::depth_word(100), 1ull << 47);
    EXPECT_EQ(ka_awg_reg::offset_data(2, 2048), 0x2800);
    EXPECT_EQ(ka_awg_reg::offset_data(0, 0xF000), 0xF000);
    EXPECT_EQ(kel_awg_config::output_type_register(3), 1) << "ASK is amplitude modulation";
    EXPECT_EQ(kel_awg_config::output_type_register(4), 2) << "FSK";
    EXPECT_EQ(kel_awg_config::output_type_register(5), 2) << "sweep";
    std::uint32_t m = 1;
    std::uint16_t e = 1;
    ka_awg_reg::edge_slope(0, 1e-6, &m, &e);
    EXPECT_EQ(m, 0u);
    EXPECT_EQ(e, 0u);
    ka_awg_reg::edge_slope(ka_awg_reg::frequency_word(1000), 1e-4, &m, &e);
    EXPECT_GE(m, 65536u);
    EXPECT_LT(m, 131072u);
}

TEST(AwgLink, OneThreadsOperationsKeepTheirOrderAndAddressWords) {
    fresh();
    reg().set_frequency(1, 1000);
    reg().apply_update();
    const std::vector<Word> expected = {{880, 980}, {980, 1},      {880, 898}, {898, 0xDE83}, {900, 0x431B},
                                        {902, 0},   {880, 982},    {982, 0},   {880, 982},    {982, 3},
                                        {880, 982}, {982, 0}};
    EXPECT_THAT(words(), ElementsAreArray(expected)) << "the upper word of the frequency is sent although zero";
}

TEST(AwgLink, ChannelOperationsLandInTheirRegisters) {
    fresh();
    reg().set_phase(0, 370);
    reg().set_mod_depth(1, 100);
    reg().SetRampParam(0, 1000, 50);
    rig().cfg->set_output_type(1, 4);
    awg_test::drain();
    EXPECT_EQ(rig().awg.wide(0, 910, 2), 0x071C71C7u);
    EXPECT_EQ(rig().awg.wide(1, 922, 3), 1ull << 47);
    EXPECT_EQ(rig().awg.wide(0, 940, 3), 1ull << 47);
    EXPECT_EQ(rig().awg.wide(0, 946, 3), 1ull << 47);
    EXPECT_EQ(rig().awg.wide(0, 952, 3), 0xFFFFFFFFFFFFull);
    EXPECT_EQ(rig().awg.reg(1, 896), 2);
    EXPECT_EQ(rig().awg.protocol_errors(), 0);
}

TEST(AwgLink, TableUploadsCarryTheChannelInTheDescriptor) {
    fresh();
    std::vector<std::int16_t> ramp(4096);
    for (int i = 0; i < 4096; ++i)
        ramp[i] = static_cast<std::int16_t>(i * 16 - 32768);
    reg().send_base_wave(1, ka_awg_reg::kTableBase, ramp.data(), ramp.size());
    const std::vector<std::uint16_t> flat(1024, 0x1234);
    reg().send_amp_cal_table(1, flat.data(), flat.size());
    const auto w = words();
    std::vector<std::uint16_t> descriptors;
    for (const Word& x : w)
        if (x.first == 986)
            descriptors.push_back(x.second);
    EXPECT_EQ(descriptors, (std::vector<std::uint16_t>{0x10, 19}));
    EXPECT_EQ(count_reg(w, 988), 4096u + 1024u);
    EXPECT_EQ(rig().awg.base_table(1), ramp);
    EXPECT_EQ(rig().awg.amp_table(1), flat);
    EXPECT_EQ(rig().awg.base_table(0), std::vector<std::int16_t>(4096, 0));
}

TEST(AwgLink, StartUpWordsProgramBothBridges) {
    fresh();
    reg().ka_awg_reg_init();
    awg_test::drain();
    const std::vector<std::uint16_t> dac = {0x0020, 0x0000, 0x4432, 0x4503, 0x4032, 0x4103, 0x0340,
                                            0x1048, 0x1704, 0x0B00, 0x0CD1, 0x0DC5, 0x0A00, 0x1802,
                                            0x1800, 0x1BE4, 0x1C01, 0x1D01, 0x1E01};
    EXPECT_EQ(rig().awg.gen_dac_words(), dac);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(rig().awg.offset_coarse(ch), 2048);
        EXPECT_EQ(rig().awg.offset_fine(ch), 2048);
    }
    EXPECT_EQ(rig().awg.protocol_errors(), 0);
}

// Two threads programming different channels at once: every operation's words stay
// together, so each channel ends with its own last frequency.
TEST(AwgLink, OperationsOfTwoThreadsDoNotInterleave) {
    fresh();
    auto program = [](std::uint8_t ch, double base) {
        for (int i = 0; i < 300; ++i)
            reg().set_frequency(ch, base + i);
    };
    std::thread a(program, 0, 1000.0);
    std::thread b(program, 1, 5000.0);
    a.join();
    b.join();
    awg_test::drain();
    EXPECT_EQ(rig().awg.protocol_errors(), 0);
    EXPECT_EQ(rig().awg.wide(0, 898, 3), ka_awg_reg::frequency_word(1299));
    EXPECT_EQ(rig().awg.wide(1, 898, 3), ka_awg_reg::frequency_word(5299));
}

TEST(AwgLink, RefusedAndMissingNodeDropWordsAndTheSenderGoesOn) {
    fresh();
    const auto dropped = awg_command_queue::dropped();
    rig().awg.set_failing(true);
    reg().set_output_onoff(0, true);
    awg_test::drain();
    EXPECT_EQ(awg_command_queue::dropped(), dropped + 4);
    rig().awg.set_failing(false);

    rig().awg.detach();
    reg().ka_awg_reg_init();  // the node is missing at bring-up: nothing opens
    reg().set_output_onoff(0, true);
    awg_test::drain();
    EXPECT_TRUE(awg_command_queue::sender_running());

    rig().awg.attach();
    reg().ka_awg_reg_init();
    rig().awg.reset();
    reg().set_output_onoff(0, true);
    awg_test::drain();
    EXPECT_EQ(rig().awg.reg(0, 934), 1) << "words reach the node again";
}

// A fresh process: before bring-up nothing is queued, and exit stops and joins the sender
// although words were queued until the end.
// A program that programs the generator for good (each register read from the bus writes
// words) keeps only the latest of them; the registers themselves see every word.
TEST(AwgLink, TheNodeKeepsBoundedLogsOfWhatItReceived) {
    osc::sim::SimAwg awg;
    const std::size_t messages = osc::sim::SimSpiChip::kLogLimit * 2 + 3;
    const std::size_t per_message = 2 * osc::sim::SimAwg::kWordLogLimit / messages + 1;
    std::vector<std::uint8_t> msg;
    for (std::size_t w = 0; w < per_message; ++w)
        msg.insert(msg.end(), {0x70, 0x03, 0, 0});  // 880: address 0, 1, 2, ... below
    for (std::size_t m = 0; m < messages; ++m) {
        msg[2] = static_cast<std::uint8_t>(m);
        msg[3] = static_cast<std::uint8_t>(m >> 8);
        ASSERT_EQ(awg.spi_write(msg.data(), msg.size(), 0), static_cast<long>(msg.size()));
    }
    const std::vector<std::uint8_t> last = {0x70, 0x03, 0x84, 0x03, 0x84, 0x03, 0x34, 0x12};
    awg.spi_write(last.data(), last.size(), 0);
    EXPECT_EQ(awg.reg(0, 900), 0x1234) << "the registers see every word";
    const auto log = awg.log();
    EXPECT_LE(log.size(), osc::sim::SimSpiChip::kLogLimit);
    EXPECT_GE(log.size(), osc::sim::SimSpiChip::kLogLimit / 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().tx, last);
    EXPECT_EQ(log[log.size() - 2].tx[2], static_cast<std::uint8_t>(messages - 1));
    const auto w = awg.words();
    EXPECT_LE(w.size(), osc::sim::SimAwg::kWordLogLimit);
    EXPECT_GE(w.size(), osc::sim::SimAwg::kWordLogLimit / 2);
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w.back(), 900u | 0x1234u << 16);
    EXPECT_EQ(w[w.size() - 2], 880u | 900u << 16);
}

// The running program's node keeps no log at all: a client repeating a register query (each
// one writes the output type of both channels) leaves its memory as it was.
TEST(AwgLink, TheProgramsNodeKeepsNoLog) {
    osc::sim::SimAwg& awg = osc::sim::sim_awg();
    EXPECT_FALSE(awg.logging());
    const std::vector<std::uint8_t> words = {0xD4, 0x03, 0x01, 0x00, 0x80, 0x03, 0x02, 0x00};  // 980=1, 896=2
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(awg.spi_write(words.data(), words.size(), 0), static_cast<long>(words.size()));
    EXPECT_EQ(awg.reg(1, 896), 2) << "the registers see every word";
    EXPECT_TRUE(awg.log().empty());
    EXPECT_TRUE(awg.words().empty());
}

TEST(AwgLinkDeathTest, NothingBeforeBringUpAndExitJoinsTheSender) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            awg_command_queue::start_sender();
            ka_awg_reg r;
            r.set_frequency(0, 1000);
            if (awg_command_queue::pending() != 0)
                std::exit(3);
            osc::sim::SimAwg node;
            node.attach();
            r.ka_awg_reg_init();
            // Enough words that the sender is still at work when the exit handlers run.
            for (int i = 0; i < 2000; ++i)
                r.set_frequency(0, 1000 + i);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
