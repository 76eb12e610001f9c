// The decoder's programming against the simulated FPGA's register write log: the select
// code, the comparators and the protocol words of every protocol, in the order they go out,
// and the bit periods the register operations take from the bus cells.
#include "tests/core/hardware/hw_test_rig.h"
#include "tests/plugins/decode/decode_fixture.h"

#include "plugins/decode/DecodeLayers.h"
#include "plugins/decode/DecodeSystem.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "data/sys_param/sys_param.h"

#include <functional>

namespace {

using osc::sim::RegWrite;
using W = std::vector<RegWrite>;

constexpr std::uint16_t TYPE = 2602, ASSOC = 2560, C1 = 2562, C2 = 2564, C3 = 2566, C4 = 2568;
constexpr std::uint16_t L1_C1 = 2570, L1_C2 = 2572;
constexpr std::uint16_t R232 = 2962, SPI_CS = 2964, SPI_SEL = 2966, SPI_POL = 2968;

class DecodeSys : public DecodeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        DecodeTest::SetUp();
        sys_param_init();
        sys.reset(new DecodeSystem(dc.get(), hw_rig().hw));
        hw_rig().fpga.clear_logs();
    }
    void TearDown() override {
        sys.reset();
        DecodeTest::TearDown();
    }
    W log() {
        W w = hw_rig().fpga.write_log();
        hw_rig().fpga.clear_logs();
        return w;
    }
    void lines(int bus, std::initializer_list<int> sources) {
        int line = 0;
        for (int s : sources)
            ASSERT_TRUE(dc->model().set_decode_src(bus, line++, static_cast<std::uint8_t>(s), false));
    }
    std::unique_ptr<DecodeSystem> sys;
};

} // namespace

TEST_F(DecodeSys, RegisterWordsOfEveryProtocolInWriteOrder) {
    struct Case {
        const char* what;
        int bus;
        std::function<void()> setup;
        W expected;
    };
    DecodeControl& c = *dc;
    const Case cases[] = {
        {"UART", 0, [&] {
             lines(0, {0});
             c.set_uart_data_bit(0, UART_DATA_8, false);
             c.set_uart_parity(0, UART_PARITY_EVEN, false);
             c.set_uart_stop_bit(0, UART_STOP_2, false);
             c.set_uart_bit_order(0, DECODE_MSB_FIRST, false);
             c.set_uart_polarity(0, DECODE_POL_NEGATIVE, false);
         }, {{TYPE, 0}, {ASSOC, 1}, {C1, 2048}, {R232, 1 | 2 | 8 << 2 | 2 << 6 | 1 << 13}}},
        {"UART stop-bit value 2 sends bit 1 as 0", 0, [&] { c.set_uart_stop_bit(0, eUartStopBits(2), false); },
         {{TYPE, 0}, {ASSOC, 1}, {C1, 2048}, {R232, 1 | 8 << 2 | 2 << 6 | 1 << 13}}},
        {"SPI: comparators of lines 0 to 3", 1, [&] {
             c.set_decode_type(1, DECODE_TYPE_SPI, false);
             lines(1, {4, 5, 1, 2});
             c.set_spi_bit_width(1, 8, false);
             c.set_spi_bit_order(1, DECODE_MSB_FIRST, false);
             c.set_spi_mosi_polarity(1, DECODE_POL_NEGATIVE, false);
             c.set_spi_miso_polarity(1, DECODE_POL_NEGATIVE, false);
             c.set_spi_cs_polarity(1, DECODE_POL_NEGATIVE, false);
         }, {{TYPE, 2}, {ASSOC, 1}, {C2, 2048}, {C3, 2048}, {SPI_CS, 1 | 4 << 5 | 5 << 10},
             {SPI_SEL, 8 << 5 | 1 << 13 | 1 << 14 | 1 << 15}, {SPI_POL, 3}}},
        {"I2C", 2, [&] {
             c.set_decode_type(2, DECODE_TYPE_I2C, false);
             lines(2, {0, 1});
             c.set_i2c_direction(2, I2C_ADDR_10BIT, false);
         }, {{TYPE, 1}, {ASSOC, 1}, {C1, 2048}, {C2, 2048}, {SPI_POL, 1 << 3 | 1 << 9}}},
        {"CAN", 3, [&] {
             c.set_decode_type(3, DECODE_TYPE_CAN, false);
             lines(3, {2});
             c.set_can_signal_type(3, CAN_SIGNAL_H, false);
         }, {{TYPE, 3}, {ASSOC, 1}, {C3, 2048}, {SPI_POL, 1 << 14}, {R232, 2 << 8}}},
        {"CAN FD on a digital line: no comparator", 3, [&] {
             c.set_decode_type(3, DECODE_TYPE_CAN_FD, false);
             lines(3, {7});
             c.set_can_fd_signal_type(3, CAN_SIGNAL_H, false);
         }, {{TYPE, 4}, {ASSOC, 1}, {2984, 1}, {R232, 7 << 8 | 1}}},
        {"LIN", 0, [&] {
             c.set_decode_type(0, DECODE_TYPE_LIN, false);
             c.set_lin_signal_type(0, DECODE_POL_NEGATIVE, false);
             c.set_lin_data_len(0, 8, false);
             c.set_lin_id_parity(0, DECODE_ON, false);
             c.set_lin_data_len_switch(0, DECODE_ON, false);
             c.set_lin_version(0, LIN_VER_ANY, false);
         }, {{TYPE, 5}, {ASSOC, 1}, {C1, 2048}, {2986, 1 | 8 << 1 | 1 << 5 | 1 << 6}, {R232, 0}}},
        {"FlexRay", 0, [&] {
             c.set_decode_type(0, DECODE_TYPE_FLEXRAY, false);
             c.set_flexray_ch_type(0, FLEXRAY_CH_B, false);
             c.set_flexray_polarity(0, DECODE_POL_NEGATIVE, false);
         }, {{TYPE, 6}, {ASSOC, 1}, {C1, 2048}, {2988, 3}, {R232, 3}}},
        {"TDM selects 8 and takes line 3", 1, [&] {
             c.set_decode_type(1, DECODE_TYPE_I2S, false);
             lines(1, {0, 1, 2, 3});
             c.set_i2s_format(1, 3, false);
             c.set_i2s_edge(1, 1, false);
             c.set_i2s_sync_polarity(1, 1, false);
             c.set_i2s_bit_order(1, 1, false);
             c.set_i2s_data_bit_per_ch(1, 16, false);
             c.set_i2s_bit_len(1, 24, false);
             c.set_i2s_clk_bit_per_ch(1, 32, false);
             c.set_i2s_ch_num_per_frame(1, 8, false);
             c.set_i2s_bit_delay(1, 1, false);
         }, {{TYPE, 8}, {ASSOC, 1}, {C1, 2048}, {C2, 2048}, {C3, 2048}, {C4, 2048},
             {2990, 1 | 1 << 1 | 1 << 3 | 16 << 4 | 3 << 10}, {2992, 32 | 8 << 6}, {2994, 1 | 8 << 6},
             {SPI_CS, 3 | 0 << 5 | 1 << 10}}},
        {"I2S selects 7 and takes line 2", 1, [&] { c.set_i2s_format(1, 0, false); },
         {{TYPE, 7}, {ASSOC, 1}, {C1, 2048}, {C2, 2048}, {C3, 2048}, {C4, 2048},
          {2990, 1 | 1 << 3 | 24 << 4}, {2992, 32 | 8 << 6}, {2994, 1 | 8 << 6}, {SPI_CS, 2 | 1 << 10}}},
        {"MIL-STD-1553: level 1 first", 2, [&] {
             c.set_decode_type(2, DECODE_TYPE_MIL1553, false);
             lines(2, {1});
             c.model().set_decode_level_code(1, 0, 100, false);
             c.model().set_decode_level_code(1, 1, -100, false);
             c.set_mil1553_polarity(2, 1, false);
             c.set_mil1553_block_ctrl(2, 1, false);
             c.set_mil1553_type(2, 1, false);
         }, {{TYPE, 9}, {ASSOC, 1}, {L1_C2, 1948}, {C2, 2148}, {2996, 13}, {R232, 1 << 8}}},
        {"Manchester fields in half bits", 3, [&] {
             c.set_decode_type(3, DECODE_TYPE_MANCHESTER, false);
             lines(3, {0});
             c.set_man_mode(3, 1, false);
             c.set_man_idle_bit(3, 1, false);
             c.set_man_start_bit(3, 32, false);
             c.set_man_sync_field(3, 31, false);
             c.set_man_mid_field_one(3, 3, false);
             c.set_man_title_field(3, 31, false);
             c.set_man_data_len(3, 200, false);
             c.set_man_byte_len(3, 32, false);
             c.set_man_mid_field_three(3, 1, false);
             c.set_man_ender_field(3, 5, false);
             c.set_man_frame_space(3, 31, false);
             c.set_man_polarity(3, 1, false);
         }, {{TYPE, 10}, {ASSOC, 1}, {C1, 2048}, {3006, 1 | 2 | 63 << 3 | 62 << 9}, {3008, 6 | 62 << 6},
             {3010, 200 << 6}, {3012, 64 | 2 << 8}, {3014, 10 | 62 << 6}, {R232, 1 << 13}}},
        {"SENT slow channel, tolerances in ticks", 0, [&] {
             c.set_decode_type(0, DECODE_TYPE_SENT, false);
             lines(0, {0});
             c.set_sent_trg_select(0, 1, false);
             c.set_sent_allowance(0, 25, false);
             c.set_sent_allowance_low(0, 13, false);
             c.set_sent_stop_mode(0, 1, false);
             c.set_sent_half_byte_cnt(0, 6, false);
             c.set_sent_frame_type(0, 1, false);
         }, {{TYPE, 12}, {ASSOC, 1}, {C1, 2048}, {3016, 1 | 6 << 1 | 1 << 5 | 14 << 6 | 1 << 11}, {R232, 0}}},
        {"SENT small tolerances", 0, [&] {
             c.set_sent_trg_select(0, 0, false);
             c.set_sent_allowance(0, 3, false);
             c.set_sent_allowance_low(0, 12, false);
         }, {{TYPE, 11}, {ASSOC, 1}, {C1, 2048}, {3016, 1 | 6 << 1 | 1 << 5 | 2 << 6}, {R232, 0}}},
        {"ARINC 429: level 1 first", 0, [&] { c.set_decode_type(0, DECODE_TYPE_ARINC429, false); },
         {{TYPE, 13}, {ASSOC, 1}, {L1_C1, 2048}, {C1, 2048}, {R232, 0}}},
        {"1-Wire", 0, [&] {
             c.set_decode_type(0, DECODE_TYPE_1WIRE, false);
             c.set_wire_1_speed_mode(0, 1, false);
         }, {{TYPE, 14}, {ASSOC, 1}, {C1, 2048}, {SPI_POL, 1}, {R232, 0}}},
        {"I3C", 2, [&] {
             c.set_decode_type(2, DECODE_TYPE_I3C, false);
             lines(2, {0, 1});
             c.model().set_decode_level_code(1, 0, 0, false);
             c.set_i3c_mode(2, 1, false);
         }, {{TYPE, 15}, {ASSOC, 1}, {C1, 2048}, {C2, 2048}, {SPI_SEL, 1}, {SPI_POL, 1 << 9}}},
        {"CAN XL", 2, [&] {
             c.set_decode_type(2, DECODE_TYPE_CAN_XL, false);
             lines(2, {0});
             c.set_can_xl_signal_type(2, 1, false);
         }, {{TYPE, 16}, {ASSOC, 1}, {C1, 2048}, {R232, 0}, {SPI_POL, 1 << 14}}},
        {"all-digital UART writes no comparator", 0, [&] {
             c.set_decode_type(0, DECODE_TYPE_UART, false);
             c.set_uart_polarity(0, DECODE_POL_POSITIVE, false);
             c.set_uart_stop_bit(0, UART_STOP_1, false);
             c.set_uart_parity(0, UART_PARITY_NONE, false);
             c.set_uart_data_bit(0, UART_DATA_5, false);
             c.set_uart_bit_order(0, DECODE_LSB_FIRST, false);
             lines(0, {4});
         }, {{TYPE, 0}, {ASSOC, 1}, {R232, 5 << 2 | 4 << 8}}},
    };
    for (const Case& k : cases) {
        k.setup();
        log();
        sys->hw_sync(k.bus);
        EXPECT_EQ(log(), k.expected) << k.what;
    }
}

TEST_F(DecodeSys, ComparatorCodesAreClampedAndFollowTheZeroLine) {
    lines(0, {0});
    struct Case {
        int position, zero;
        bool inverted;
        std::uint16_t code;
    } cases[] = {{2052, 0, false, 4048}, {-2058, 0, false, 48}, {100, 200, false, 2348}, {100, 200, true, 1948}};
    for (const Case& k : cases) {
        dc->model().set_decode_level_code(0, 0, static_cast<std::int16_t>(k.position), false);
        channels[0].zero = k.zero;
        channels[0].inverted = k.inverted;
        log();
        sys->decode_voltage_hw_sync(0);
        EXPECT_EQ(log(), (W{{ASSOC, 1}, {C1, k.code}})) << k.position << " " << k.zero;
    }
    // Stopped: the position recorded with the data counts, not the channel's current one.
    acq_status = 0;
    data[0].position = -300;
    data[0].inverted = false;
    dc->model().set_decode_level_code(0, 0, 0, false);
    log();
    sys->decode_voltage_hw_sync(0);
    EXPECT_EQ(log(), (W{{ASSOC, 1}, {C1, 1748}}));
}

TEST_F(DecodeSys, SearchEngineEntryThresholds) {
    lines(4, {0, 1});
    struct Case {
        int type;
        W expected;
    } cases[] = {{5, {{ASSOC, 1}, {C1, 2048}, {C2, 2048}, {C1, 2048}}},
                 {8, {{ASSOC, 1}, {C1, 2048}, {C2, 2048}, {C1, 2048}}},
                 {7, {{ASSOC, 1}, {C2, 2048}, {C3, 2048}, {C4, 2048}, {C1, 2048}}},
                 {0, {{ASSOC, 1}, {C1, 2048}}}};
    for (const Case& k : cases) {
        search_type = k.type;
        search_syncs = 0;
        log();
        sys->hw_sync(4);
        EXPECT_EQ(log(), k.expected) << k.type;
        EXPECT_EQ(search_syncs, 1) << k.type;
    }
}

TEST_F(DecodeSys, BusTimingFromTheCellsReachesTheBitPeriodRegisters) {
    create_decode_control();
    DecodeControl* live = DecodeControl::instance();
    ASSERT_NE(live, nullptr);
    live->set_decode_type(0, DECODE_TYPE_UART, false);
    live->set_uart_baudrate(0, 115200, false);
    WithDecodeCore<FixedCore> core;
    DATA_ZOOM_INFO info;
    info.SampleTime = 1000;  // 1 GSa/s
    core.sources[0] = info;
    set_acq_core_provider(&core);
    log();
    hw_rig().hw->set_decode_config_after_sample(0, 0, 0);
    set_acq_core_provider(nullptr);
    const std::uint32_t period = static_cast<std::uint32_t>(1e9 * 1024.0 / 115200.0);
    W w = log();
    EXPECT_NE(std::find(w.begin(), w.end(), RegWrite{2608, static_cast<std::uint16_t>(period & 0xFFFF)}), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), RegWrite{2610, static_cast<std::uint16_t>(period >> 16)}), w.end());
    DecodeBusTiming t;
    EXPECT_FALSE(decode_bus_timing_of(12, &t));
}

TEST_F(DecodeSys, SlotCallbacksReachTheirTargetsByName) {
    sys->bind_callbacks();
    dc->set_decode_bus_id(2, false);
    lines(2, {3});
    HwTaskItem item;
    // The first slot-32 name writes the thresholds of the edited bus, and nothing else.
    ASSERT_TRUE(hw_callbacks().find(kHwCbDecodeEditedBusThresholds, &item));
    log();
    item.run();
    EXPECT_EQ(log(), (W{{ASSOC, 1}, {C4, 2048}}));
    // The second reads the buses back: no comparator or association word goes out.
    ASSERT_TRUE(hw_callbacks().find(kHwCbDecodeReadAllBuses, &item));
    item.run();
    for (const RegWrite& w : log())
        EXPECT_TRUE(w.addr != ASSOC && (w.addr < C1 || w.addr > L1_C2)) << w.addr;
    DecodeSystem::unbind_callbacks();
    EXPECT_FALSE(hw_callbacks().find(kHwCbDecodeEditedBusThresholds, &item));
    EXPECT_FALSE(hw_callbacks().find(kHwCbDecodeReadAllBuses, &item));
}
