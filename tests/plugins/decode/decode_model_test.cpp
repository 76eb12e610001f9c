// The decode settings model: every cell's name, type, range, default and storage against a
// checked-in list, the EEPROM share, clamps, notification, restarts and refused indexes.
#include "tests/plugins/decode/decode_fixture.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/eeprom_region.h"
#include "data/sys_param/sys_param.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string golden_path() {
    const char* src = std::getenv("OSC_TEST_SRC");
    return std::string(src ? src : ".") + "/tests/plugins/decode/decode_cells.txt";
}

template <typename T>
bool describe_as(DataCellBase* c, std::ostream& out) {
    auto* t = dynamic_cast<DataCellIO<T>*>(c);
    if (!t)
        return false;
    if (c->is_raw()) {
        out << "raw";
        return true;
    }
    auto num = [](T v) {
        std::ostringstream s;
        if constexpr (std::is_floating_point_v<T>)
            s << v;
        else
            s << static_cast<long long>(v);
        return s.str();
    };
    out << num(*t->min_value()) << ".." << num(*t->max_value()) << " default "
        << num(*t->default_value());
    return true;
}

// "name bytes storage range default" of one cell.
std::string describe(DataCellBase* c) {
    std::ostringstream out;
    out << c->name() << ' ' << c->size() << ' '
        << (c->storage() == CELL_STORE_EEPROM ? "eeprom" : c->storage() == CELL_STORE_FILE ? "file" : "volatile")
        << ' ';
    bool known = describe_as<std::uint8_t>(c, out) || describe_as<std::int16_t>(c, out) ||
                 describe_as<std::uint32_t>(c, out) || describe_as<double>(c, out) ||
                 describe_as<char>(c, out) || describe_as<eDecodeType>(c, out) ||
                 describe_as<eDecodeSwitch>(c, out) || describe_as<eDecodeDispFormat>(c, out) ||
                 describe_as<eDecodePolarity>(c, out) || describe_as<eUartDataBits>(c, out) ||
                 describe_as<eUartStopBits>(c, out) || describe_as<eUartParity>(c, out) ||
                 describe_as<eDecodeBitOrder>(c, out) || describe_as<eUartPkgSpace>(c, out) ||
                 describe_as<eI2cOptDirection>(c, out) || describe_as<eDecodeIdleEn>(c, out) ||
                 describe_as<eCanBusSignalType>(c, out) || describe_as<eLinBusVersion>(c, out) ||
                 describe_as<eFlexrayChannel>(c, out);
    if (!known)
        out << "?";
    return out.str();
}

} // namespace

// Every cell as the stored instruments and the remote interface know it. After an intended
// change, regenerate the expected file with
//   OSC_TEST_SRC=$PWD OSC_REGEN_GOLDEN=1 build/tests/decode_test --gtest_filter='*EveryCell*'
TEST_F(DecodeTest, EveryCellNameTypeRangeDefaultAndStorage) {
    const DecodeModel& m = dc->model();
    ASSERT_EQ(m.cells().size(), static_cast<std::size_t>(DECODE_MODEL_CELL_COUNT));
    std::set<std::string> names;
    std::string all;
    for (DataCellBase* c : m.cells()) {
        EXPECT_TRUE(names.insert(c->name()).second) << c->name();
        all += describe(c) + "\n";
    }
    EXPECT_EQ(all.find('?'), std::string::npos);
    if (std::getenv("OSC_REGEN_GOLDEN")) {
        std::ofstream(golden_path()) << all;
        GTEST_SKIP() << "expected cells written to " << golden_path();
    }
    std::ifstream in(golden_path());
    ASSERT_TRUE(in) << golden_path();
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(all, expected.str());
}

TEST_F(DecodeTest, EepromShareIsTwentySixBytesPerBusInLayoutOrder) {
    std::string order;
    std::uint32_t bytes = 0;
    for (DataCellBase* c : dc->model().cells())
        if (c->storage() == CELL_STORE_EEPROM) {
            bytes += c->size();
            order += std::string(c->name()) + " ";
        }
    EXPECT_EQ(bytes, 104u);
    std::string bus1 = "[1]decode_arinc429_speed [1]decode_arinc429_speed_custom [1]can_xl_std_bit_rate "
                       "[1]can_xl_fd_bit_rate [1]can_xl_bit_rate [1]can_xl_signal_type [1]can_xl_sample_pos ";
    EXPECT_NE(order.find(bus1), std::string::npos) << order;
    EXPECT_LT(order.find("[0]can_xl_sample_pos"), order.find("[1]decode_arinc429_speed"));
}

TEST_F(DecodeTest, SettersClampIntoTheCellRange) {
    struct Case {
        const char* what;
        std::function<bool()> set;
        std::function<double()> get;
        double stored;
        bool as_given;
    };
    DecodeControl& c = *dc;
    const Case cases[] = {
        {"UART 30000000", [&] { return c.set_uart_baudrate(0, 30000000, false); }, [&] { return c.get_uart_baudrate(0); }, 29491200, false},
        {"UART 50", [&] { return c.set_uart_baudrate(0, 50, false); }, [&] { return c.get_uart_baudrate(0); }, 100, false},
        {"UART stop 2 kept", [&] { return c.set_uart_stop_bit(0, eUartStopBits(2), false); }, [&] { return c.get_uart_stop_bit(0); }, 2, true},
        {"SPI width 3", [&] { return c.set_spi_bit_width(1, 3, false); }, [&] { return c.get_spi_bit_width(1); }, 4, false},
        {"SPI width 40", [&] { return c.set_spi_bit_width(1, 40, false); }, [&] { return c.get_spi_bit_width(1); }, 32, false},
        {"SPI idle 10", [&] { return c.set_spi_idle_time(1, 10, false); }, [&] { return c.get_spi_idle_time(1); }, 15, false},
        {"CAN 5000", [&] { return c.set_can_bit_rate(2, 5000, false); }, [&] { return c.get_can_bit_rate(2); }, 10000, false},
        {"CAN XL XL rate 20000000 kept", [&] { return c.set_can_xl_bit_rate(2, 20000000, false); }, [&] { return c.get_can_xl_bit_rate(2); }, 20000000, true},
        {"CAN XL nominal 20000000", [&] { return c.set_can_xl_std_bit_rate(2, 20000000, false); }, [&] { return c.get_can_xl_std_bit_rate(2); }, 10000000, false},
        {"CAN FD sample 95", [&] { return c.set_can_fd_sample(3, 95, false); }, [&] { return c.get_can_fd_sample(3); }, 90, false},
        {"CAN FD sample 20", [&] { return c.set_can_fd_sample(3, 20, false); }, [&] { return c.get_can_fd_sample(3); }, 30, false},
        {"LIN length 0", [&] { return c.set_lin_data_len(0, 0, false); }, [&] { return c.get_lin_data_len(0); }, 1, false},
        {"FlexRay 1000000", [&] { return c.set_flexray_bit_rate(0, 1000000, false); }, [&] { return c.get_flexray_bit_rate(0); }, 2500000, false},
        {"TDM channels 65", [&] { return c.set_i2s_ch_num_per_frame(0, 65, false); }, [&] { return c.get_i2s_ch_num_per_frame(0); }, 64, false},
        {"TDM delay 32", [&] { return c.set_i2s_bit_delay(0, 32, false); }, [&] { return c.get_i2s_bit_delay(0); }, 31, false},
        {"1553 type 7", [&] { return c.set_mil1553_type(1, 7, false); }, [&] { return c.get_mil1553_type(1); }, 6, false},
        {"ARINC 2000000", [&] { return c.set_arinc429_speed(1, 2000000, false); }, [&] { return c.get_arinc429_speed(1); }, 1000000, false},
        {"SENT tick 400", [&] { return c.set_sent_clk_period(2, 400, false); }, [&] { return c.get_sent_clk_period(2); }, 500, false},
        {"SENT tolerance 31", [&] { return c.set_sent_allowance(2, 31, false); }, [&] { return c.get_sent_allowance(2); }, 30, false},
        {"SENT nibbles 7", [&] { return c.set_sent_half_byte_cnt(2, 7, false); }, [&] { return c.get_sent_half_byte_cnt(2); }, 6, false},
        {"Manchester start 33", [&] { return c.set_man_start_bit(3, 33, false); }, [&] { return c.get_man_start_bit(3); }, 32, false},
        {"Manchester sync 32 stops at 31", [&] { return c.set_man_sync_field(3, 32, false); }, [&] { return c.get_man_sync_field(3); }, 31, false},
        {"Manchester gap 32 stops at 31", [&] { return c.set_man_frame_space(3, 32, false); }, [&] { return c.get_man_frame_space(3); }, 31, false},
        {"I3C mode 2", [&] { return c.set_i3c_mode(3, 2, false); }, [&] { return c.get_i3c_mode(3); }, 1, false},
        {"bus position 600", [&] { return c.set_bus_line_pos(0, 600, false); }, [&] { return c.get_bus_line_pos(0); }, 560, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.set(), k.as_given) << k.what;
        EXPECT_EQ(k.get(), k.stored) << k.what;
    }
    // Fresh values before the settings load.
    EXPECT_EQ(c.get_dis_format(1), DECODE_FMT_HEX);
    EXPECT_EQ(c.get_decode_type(0), DECODE_TYPE_UART);
    EXPECT_EQ(c.get_arinc429_speed(0), 100000u);
    EXPECT_EQ(c.get_man_baud_rate(0), 1200u);
}

TEST_F(DecodeTest, SetWithNotifyNotifiesAlsoWhenUnchanged) {
    sys_param_init();
    TestView view;
    ASSERT_EQ(dc->bind_dis_format(1, &view), 0);
    drain_updates_for(&view);
    EXPECT_TRUE(dc->set_dis_format(1, DECODE_FMT_HEX, true));
    EXPECT_EQ(drain_updates_for(&view), 1);
    EXPECT_FALSE(dc->set_uart_baudrate(0, 50, true));
    EXPECT_EQ(dc->unbind_dis_format(1, &view), 0);
}

TEST_F(DecodeTest, PersistedValueOutsideTheRangeLoadsAsTheSetterStoresIt) {
    root.write(std::string(PARAM_FILE_DIR) + "[2]decode_uart_data_bit", "[2]decode_uart_data_bit:9;\n");
    sys_param_init();
    const auto loaded = dc->get_uart_data_bit(2);
    EXPECT_FALSE(dc->set_uart_data_bit(2, static_cast<decltype(loaded)>(9), false));
    EXPECT_EQ(dc->get_uart_data_bit(2), loaded) << "a file's value out of range is clamped as the setter clamps it";
    EXPECT_EQ(loaded, UART_DATA_8);
    EXPECT_TRUE(dc->set_uart_data_bit(2, UART_DATA_8, false));
    EXPECT_EQ(dc->get_uart_data_bit(2), UART_DATA_8);
}

TEST_F(DecodeTest, RestartKeepsFileAndEepromCells) {
    use_eeprom();
    sys_param_init();
    for (int bus = 0; bus < DECODE_BUS_COUNT; ++bus) {
        dc->set_arinc429_speed(bus, 20000 + bus, false);
        dc->set_arinc429_speed_custom(bus, 1.5 + bus, false);
        dc->set_can_xl_bit_rate(bus, 5000000 + bus, false);
        dc->set_can_xl_sample_pos(bus, static_cast<std::uint8_t>(40 + bus), false);
    }
    dc->set_can_bit_rate(0, 250000, false);
    dc->set_decode_src(4, 1, 7, false);
    dc->set_event_list_file_path("trace", 255, false);
    dc->set_event_list_save_location("USB", 255, false);
    dc->set_bus_max_pos(300, false);  // volatile
    dc.reset();
    restart();
    make_control();
    sys_param_init();
    for (int bus = 0; bus < DECODE_BUS_COUNT; ++bus) {
        EXPECT_EQ(dc->get_arinc429_speed(bus), 20000u + bus) << bus;
        EXPECT_EQ(dc->get_arinc429_speed_custom(bus), 1.5 + bus) << bus;
        EXPECT_EQ(dc->get_can_xl_bit_rate(bus), 5000000u + bus) << bus;
        EXPECT_EQ(dc->get_can_xl_sample_pos(bus), 40 + bus) << bus;
    }
    EXPECT_EQ(dc->get_can_bit_rate(0), 250000u);
    EXPECT_EQ(dc->get_can_fd_bit_rate(0), 250000u) << "CAN FD's arbitration rate is the CAN rate";
    EXPECT_EQ(dc->get_decode_src(4, 1), 7);
    EXPECT_EQ(dc->get_event_list_file_path(), "trace");
    EXPECT_EQ(dc->get_event_list_save_location(), "USB");
    EXPECT_EQ(dc->get_bus_max_pos(), 0);
}

TEST_F(DecodeTest, EepromLayoutMismatchStartsTheEepromCellsAtTheirDefaults) {
    use_eeprom();
    sys_param_init();
    dc->set_arinc429_speed(0, 20000, false);
    dc->set_can_xl_std_bit_rate(3, 500000, false);
    dc.reset();
    restart();
    // Another cell ahead of the decoder's moves every address: the stored layout no longer fits.
    std::uint8_t extra = 0;
    std::unique_ptr<DataCellIO<std::uint8_t>> shift(
        newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, "layout_shift", &extra, 0, 0, 1, clamp_to_limits<std::uint8_t>));
    make_control();
    sys_param_init();
    EXPECT_EQ(dc->get_arinc429_speed(0), 100000u);
    EXPECT_EQ(dc->get_can_xl_std_bit_rate(3), 10000u);
    dc.reset();
    sys_param_reset_for_restart();
}

TEST_F(DecodeTest, IndexesOutsideTheModelAreRefused) {
    sys_param_init();
    TestView view;
    const std::string before = dc->model().get_event_list_file_path();
    for (int bad : {4, 12, -1}) {
        EXPECT_FALSE(dc->set_uart_baudrate(bad, 9600, true)) << bad;
        EXPECT_EQ(dc->get_uart_baudrate(bad), 0u) << bad;
        EXPECT_EQ(dc->bind_uart_baudrate(bad, &view), -1) << bad;
        EXPECT_FALSE(dc->set_decode_type(bad, DECODE_TYPE_CAN, true)) << bad;
    }
    EXPECT_FALSE(dc->set_decode_src(12, 0, 1, true));
    EXPECT_FALSE(dc->set_decode_src(0, 20, 1, true));
    EXPECT_FALSE(dc->set_decode_bus_switch(12, true, true));
    EXPECT_FALSE(dc->set_bus_position(12, 0, 100, true));
    EXPECT_FALSE(dc->set_bus_position(0, 2, 100, true));
    EXPECT_FALSE(dc->model().set_decode_level_code(4, 0, 5, true));
    EXPECT_EQ(dc->bind_decode_level(4, &view), -1);
    EXPECT_TRUE(pushed.empty()) << "nothing refused marks a command";
    for (int bus = 0; bus < DECODE_BUS_COUNT; ++bus) {
        EXPECT_EQ(dc->get_uart_baudrate(bus), 100u);
        EXPECT_EQ(dc->get_decode_type(bus), DECODE_TYPE_UART);
    }
    EXPECT_EQ(dc->get_decode_level(0, 0), 0);
    EXPECT_EQ(dc->model().get_event_list_file_path(), before);
}

TEST_F(DecodeTest, LineSourceWriteChangesOneByteOfTheWholeArray) {
    sys_param_init();
    std::array<std::uint8_t, DECODE_SRC_BYTES> before = dc->model().get_decode_src_bytes(4);
    before[5] = 0;
    EXPECT_TRUE(dc->model().set_decode_src(4, 1, 7, false));
    std::array<std::uint8_t, DECODE_SRC_BYTES> after = dc->model().get_decode_src_bytes(4);
    for (std::size_t i = 0; i < DECODE_SRC_BYTES; ++i)
        EXPECT_EQ(after[i], i == DECODE_LINE_RECORD ? 7 : before[i]) << i;
    // Channel 5's upper level reads channel 0's record.
    dc->model().set_decode_level_code(0, 0, 321, false);
    EXPECT_EQ(dc->model().get_decode_level_code(5, 0), 321);
}
