// Type parameters of the UART, I2C and SPI triggers, written from trigger set 0 on the
// acquisition thread by set_trigger_parameter for its own type. Every run rewrites all of
// the type's registers from the cells.
//
// Register layouts:
//   2604/2606  UART bit period: 160e9 / bit rate (6.4 ns clocks, ten fraction bits);
//              SPI idle time: a plain count of 6.4 ns clocks
//   2612       UART: data byte << 8 | data bits (5..8)
//   2614       UART: 0 polarity, 1 bit order, 2 stop bits, 3..4 parity, 8..9 condition,
//              10..14 line source
//   2704       I2C: 0..4 SCL source, 8..12 SDA source
//   2690       I2C: 0..2 data bytes - 1, 8 ten-bit address, 9 read, 10..12 condition
//   2688/2706  I2C address and mask, aligned to the top of 16 bits
//   2692..2702 I2C data and mask (three word pairs), aligned to the top of 48 bits
//   2616       SPI: 0..4 chip-select source, 8..12 clock source
//   2618       SPI: 0..4 data source
//   2620       SPI: 0 data polarity, 2 chip-select polarity, 3 clock polarity,
//              8 condition, 9 frame ends after the idle time
//   2686       SPI: 0..7 bits per word, 8..15 bits compared (at most 128)
//   2622../2654..  SPI data and mask, eight words each, aligned to the bottom
// Pattern bits beyond a pattern are 1 in both data and mask (don't care).
#include "core/trigger/TriggerSystem.h"

#include "core/trigger/TriggerControl.h"
#include "core/hardware/hw_interface.h"

#include <algorithm>

namespace {

constexpr std::uint64_t BIT_PERIOD_PS_SCALE = 160000000000ull; // 6.25 ps units per second
constexpr int UART_MIN_DATA_BITS = 5;
constexpr int UART_CONFIG_MASK = 0x7F1F;
constexpr int I2C_CONFIG_MASK = 0x1F07;
constexpr int I2C_ADDRESS_FIELD_BITS = 16;
constexpr int I2C_DATA_FIELD_BITS = 40;
constexpr int SPI_POLARITY_MASK = 0x030D;
constexpr int SPI_FIELD_BITS = 128;
constexpr int SOURCE_BITS = 0x1F;

} // namespace

void TriggerSystem::trigger_uart_hw_sync() {
    // The cell keeps the rate within 100..29,491,200 bit/s, so the period fits 32 bits.
    const std::uint32_t rate = control_->get_uart_baud_rate();
    write_bit_period(rate ? static_cast<std::uint32_t>(BIT_PERIOD_PS_SCALE / rate) : 0);

    hw_->set_rs232_data_width((control_->get_uart_data() << 8) +
                              (control_->get_uart_data_wide() + UART_MIN_DATA_BITS));

    const int source = row_source(0) & SOURCE_BITS;
    write_channel(source);

    const int config = (control_->get_uart_polarity() & 1) | (control_->get_uart_bit_order() & 1) << 1 |
                       (control_->get_uart_stop_bit() & 1) << 2 | (control_->get_uart_parity() & 3) << 3 |
                       (control_->get_uart_condition() & 3) << 8 | source << 10;
    hw_->set_rs232_config(config & UART_CONFIG_MASK);
    // "uart_mask" has no register: the FPGA compares the whole data byte.
}

void TriggerSystem::trigger_i2c_hw_sync() {
    const int scl = row_source(0) & SOURCE_BITS;
    const int sda = row_source(1) & SOURCE_BITS;
    hw_->set_i2c_sda_clk(scl | sda << 8);
    // Both lines pass through the trigger channel select; the data line is left in it.
    write_channel(scl);
    write_channel(sda);

    const int data_wide = control_->get_i2c_data_wide();
    const int ten_bit = control_->get_i2c_addr_wide() & 1;
    const int read = control_->get_i2c_direction() == 0 ? 1 : 0;
    const int config = (data_wide & 7) | ten_bit << 8 | read << 9 | (control_->get_i2c_condition() & 7) << 10;
    hw_->set_i2c_condition(config & I2C_CONFIG_MASK);

    const auto addr = control_->get_i2c_addr();
    const auto addr_mask = control_->get_i2c_addr_mask();
    hw_->set_i2c_address_pattern(addr.data(), addr_mask.data(), ten_bit ? 10 : 7, I2C_ADDRESS_FIELD_BITS);

    const auto data = control_->get_i2c_data();
    const auto data_mask = control_->get_i2c_data_mask();
    hw_->set_i2c_data_pattern(data.data(), data_mask.data(), 8 * (data_wide + 1), I2C_DATA_FIELD_BITS);
}

void TriggerSystem::trigger_spi_hw_sync() {
    const int clock = row_source(0) & SOURCE_BITS;
    const int data_line = row_source(1) & SOURCE_BITS;
    const int chip_select = row_source(2) & SOURCE_BITS;
    hw_->set_spi_clk_cs(chip_select | clock << 8);
    hw_->set_spi_miso_mosi(data_line);

    // Frame mode 0 ends a frame after the idle time; 1 delimits it by chip select.
    const int idle_frames = control_->get_spi_bit_order() == 0 ? 1 : 0;
    const int polarity = (control_->get_spi_mosi_polarity() & 1) |
                         (control_->get_spi_cs_polarity() & 1) << 2 |
                         (control_->get_spi_clk_polarity() & 1) << 3 |
                         (control_->get_spi_condition() & 1) << 8 | idle_frames << 9;
    hw_->set_spi_polarity(polarity & SPI_POLARITY_MASK);

    // The cell keeps the idle count within 32 bits.
    write_bit_period(static_cast<std::uint32_t>(control_->get_spi_idle_time()));

    const int word_bits = control_->get_spi_bit_wide();
    const int total = std::min(word_bits * control_->get_spi_frame_len(), SPI_FIELD_BITS);
    hw_->set_spi_tbit_wbit((word_bits & 0xFF) | (total & 0xFF) << 8);

    const auto pattern = control_->get_spi_mosi_data();
    const auto mask = control_->get_spi_mosi_data_mask();
    hw_->set_trigger_spi_data_mask(pattern.data(), mask.data(), total, SPI_FIELD_BITS);
}
