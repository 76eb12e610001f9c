// Register programming of the UART, I2C and SPI triggers: bit periods, configuration words,
// source fields and the placement of patterns and masks in their register windows.
#include "tests/core/trigger/trigger_sync_fixture.h"

#include <vector>

namespace {

using TS = TriggerSystem;

// ---------------------------------------------------------------- UART

class UartSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_UART);
    }
};

TEST_F(UartSync, NineThousandSixHundredOddParityTwoStopBitsDataByte) {
    set_rows(*tc, {1});
    tc->set_uart_baud_rate(9600, false);
    tc->set_uart_data_wide(3, false);
    tc->set_uart_data(0x55, false);
    tc->set_uart_parity(1, false);
    tc->set_uart_stop_bit(1, false);
    tc->set_uart_condition(3, false);
    EXPECT_EQ(run(&TS::trigger_uart_hw_sync),
              (Writes{{2604, 0x502A}, {2606, 0x00FE}, {2612, 0x5508}, {48, 1}, {2614, 0x070C}}));
}

TEST_F(UartSync, ExtLineKeepsItsIndexInTheConfigurationWord) {
    set_rows(*tc, {20});
    tc->set_uart_polarity(1, false);
    tc->set_uart_bit_order(1, false);
    const Writes log = run(&TS::trigger_uart_hw_sync);
    EXPECT_EQ(writes_to(log, 48), std::vector<int>{32});
    EXPECT_EQ(writes_to(log, 2614), std::vector<int>{(20 << 10) | 2 | 1});
    EXPECT_EQ(writes_to(log, 2612), std::vector<int>{5}) << "data 0, five data bits";
}

TEST_F(UartSync, BitPeriodIsTheBitTimeInSixteenthsOfTheClockWithTenFractionBits) {
    struct Rate {
        std::uint32_t rate;
        std::uint32_t period;
    };
    for (const Rate& r :
         {Rate{115200, 1388888}, Rate{100, 1600000000}, Rate{29491200, 5425}, Rate{9600, 16666666}}) {
        tc->set_uart_baud_rate(r.rate, false);
        const Writes log = run(&TS::trigger_uart_hw_sync);
        const std::uint32_t period = static_cast<std::uint32_t>(writes_to(log, 2604).at(0)) |
                                     static_cast<std::uint32_t>(writes_to(log, 2606).at(0)) << 16;
        EXPECT_EQ(period, r.period) << r.rate << " bit/s";
    }
}

TEST_F(UartSync, MaskIsKeptButReachesNoRegister) {
    const Writes before = run(&TS::trigger_uart_hw_sync);
    take_pushed();
    EXPECT_TRUE(tc->set_uart_mask(0xAA, false));
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
    EXPECT_EQ(tc->get_uart_mask(), 0xAA);
    EXPECT_EQ(run(&TS::trigger_uart_hw_sync), before);
}

// ---------------------------------------------------------------- I2C

class I2cSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_I2C);
    }
    void set_addr(std::uint8_t lo, std::uint8_t hi) {
        const unsigned char bytes[2] = {lo, hi};
        tc->set_i2c_addr(bytes, 2, false);
    }
};

TEST_F(I2cSync, SevenBitAddressAndOneDataByte) {
    set_rows(*tc, {0, 2}); // SCL on CH1, SDA on CH3
    set_addr(0x50, 0);
    const unsigned char data[1] = {0xA5};
    tc->set_i2c_data(data, 1, false);
    EXPECT_EQ(run(&TS::trigger_i2c_hw_sync), (Writes{{2704, 0x0200},
                                                     {48, 0},
                                                     {48, 2},
                                                     {2690, 0x0200},
                                                     {2688, 0xA1FF},
                                                     {2706, 0x01FF},
                                                     {2692, 0xFFFF},
                                                     {2698, 0xFFFF},
                                                     {2694, 0xFFFF},
                                                     {2700, 0xFFFF},
                                                     {2696, 0xA5FF},
                                                     {2702, 0x00FF}}));
}

TEST_F(I2cSync, TenBitAddressFillsTheTopTenBits) {
    tc->set_i2c_addr_wide(1, false);
    set_addr(0xFF, 0x03);
    const Writes log = run(&TS::trigger_i2c_hw_sync);
    EXPECT_EQ(writes_to(log, 2688), std::vector<int>{0xFFFF});
    EXPECT_EQ(writes_to(log, 2706), std::vector<int>{0x003F});
}

TEST_F(I2cSync, MaskBitsOfOneAreDontCare) {
    set_addr(0x50, 0);
    const unsigned char mask[2] = {0x0F, 0};
    tc->set_i2c_addr_mask(mask, 2, false);
    EXPECT_EQ(writes_to(run(&TS::trigger_i2c_hw_sync), 2706), std::vector<int>{0x1FFF});
}

TEST_F(I2cSync, ConfigurationWord) {
    struct Config {
        int condition, data_wide, ten_bit, direction, word;
    };
    for (const Config& c : {Config{6, 4, 1, 0, 0x1B04}, Config{6, 4, 1, 1, 0x1904},
                            Config{0, 0, 0, 1, 0x0000}, Config{5, 2, 0, 0, 0x1602}}) {
        tc->set_i2c_condition(static_cast<std::uint8_t>(c.condition), false);
        tc->set_i2c_data_wide(static_cast<std::uint8_t>(c.data_wide), false);
        tc->set_i2c_addr_wide(static_cast<std::uint8_t>(c.ten_bit), false);
        tc->set_i2c_direction(static_cast<std::uint8_t>(c.direction), false);
        EXPECT_EQ(last_write(&TS::trigger_i2c_hw_sync, 2690), c.word) << "condition " << c.condition;
    }
}

TEST_F(I2cSync, FiveDataBytesFillTheWholeDataWindow) {
    tc->set_i2c_data_wide(4, false);
    const unsigned char data[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    tc->set_i2c_data(data, 5, false);
    const Writes log = run(&TS::trigger_i2c_hw_sync);
    // 40 bits aligned to the top of 48: the lowest byte of the window is don't care.
    EXPECT_EQ(writes_to(log, 2692), std::vector<int>{0x01FF});
    EXPECT_EQ(writes_to(log, 2694), std::vector<int>{0x0302});
    EXPECT_EQ(writes_to(log, 2696), std::vector<int>{0x0504});
    EXPECT_EQ(writes_to(log, 2698), std::vector<int>{0x00FF});
    EXPECT_EQ(writes_to(log, 2702), std::vector<int>{0x0000});
}

// ---------------------------------------------------------------- SPI

class SpiSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_SPI);
    }
};

TEST_F(SpiSync, LinesModeIdleBitsAndPattern) {
    set_rows(*tc, {0, 1, 2}); // clock CH1, data CH2, chip select CH3
    tc->set_spi_bit_wide(8, false);
    const unsigned char pattern[1] = {0x12};
    tc->set_spi_mosi_data(pattern, 1, false);
    Writes expect = {{2616, 0x0002}, {2618, 1},      {2620, 0x0200}, {2604, 15},
                     {2606, 0},      {2686, 0x0808}, {2622, 0xFF12}, {2654, 0xFF00}};
    for (int w = 1; w < 8; ++w) {
        expect.push_back({static_cast<std::uint16_t>(2622 + 2 * w), 0xFFFF});
        expect.push_back({static_cast<std::uint16_t>(2654 + 2 * w), 0xFFFF});
    }
    const Writes log = run(&TS::trigger_spi_hw_sync);
    EXPECT_EQ(log, expect);
    EXPECT_TRUE(writes_to(log, 48).empty()) << "the trigger channel is not SPI's";
}

TEST_F(SpiSync, ComparedBitsStopAtTheWindow) {
    tc->set_spi_bit_wide(8, false);
    tc->set_spi_frame_len(20, false);
    EXPECT_EQ(last_write(&TS::trigger_spi_hw_sync, 2686), 0x8008);
    tc->set_spi_bit_wide(32, false);
    tc->set_spi_frame_len(5, false);
    EXPECT_EQ(last_write(&TS::trigger_spi_hw_sync, 2686), 0x8020);
}

TEST_F(SpiSync, PolarityAndModeWord) {
    struct Mode {
        int condition, frame_mode, clk, mosi, cs, word;
    };
    for (const Mode& m :
         {Mode{0, 1, 0, 0, 0, 0x0000}, Mode{2, 0, 0, 0, 0, 0x0200}, Mode{1, 0, 0, 0, 0, 0x0300},
          Mode{0, 1, 1, 1, 1, 0x000D}, Mode{0, 1, 2, 2, 2, 0x0000}}) {
        tc->set_spi_condition(static_cast<std::uint8_t>(m.condition), false);
        tc->set_spi_bit_order(static_cast<std::uint8_t>(m.frame_mode), false);
        tc->set_spi_clk_polarity(static_cast<std::uint8_t>(m.clk), false);
        tc->set_spi_mosi_polarity(static_cast<std::uint8_t>(m.mosi), false);
        tc->set_spi_cs_polarity(static_cast<std::uint8_t>(m.cs), false);
        EXPECT_EQ(last_write(&TS::trigger_spi_hw_sync, 2620), m.word)
            << "condition " << m.condition << " frame mode " << m.frame_mode;
    }
}

TEST_F(SpiSync, IdleTimeIsAPlainCount) {
    tc->set_spi_idle_time(156250000, false);
    const Writes log = run(&TS::trigger_spi_hw_sync);
    EXPECT_EQ(writes_to(log, 2604), std::vector<int>{0x2F90});
    EXPECT_EQ(writes_to(log, 2606), std::vector<int>{0x0950});
}

TEST_F(SpiSync, MaskComesFromTheSecondDataCell) {
    tc->set_spi_bit_wide(16, false);
    const unsigned char pattern[2] = {0x34, 0x12};
    const unsigned char mask[2] = {0xF0, 0x00};
    tc->set_spi_mosi_data(pattern, 2, false);
    tc->set_spi_mosi_data_mask(mask, 2, false);
    const Writes log = run(&TS::trigger_spi_hw_sync);
    EXPECT_EQ(writes_to(log, 2622), std::vector<int>{0x1234});
    EXPECT_EQ(writes_to(log, 2654), std::vector<int>{0x00F0});
}

} // namespace
