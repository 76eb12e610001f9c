// The trigger model: cell set, EEPROM layout, guarded reads, element writes, the source list
// and the cells that repeat a name.
#include "core/trigger/TriggerModel.h"
#include "data/sys_param/cell_text.h"
#include "tests/core/trigger/trigger_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string golden_path() {
    const char* src = std::getenv("OSC_TEST_SRC");
    return std::string(src ? src : ".") + "/tests/core/trigger/trigger_eeprom_layout.txt";
}

// "offset size name" of every EEPROM cell, offsets from the counter at construction.
std::string eeprom_layout(const TriggerModel& m, std::uint32_t base) {
    std::ostringstream out;
    for (DataCellBase* c : m.cells())
        if (c->storage() == CELL_STORE_EEPROM)
            out << (c->eeprom_addr() - base) << ' ' << c->size() << ' ' << c->name() << '\n';
    return out.str();
}

std::vector<unsigned char> list_bytes(const TriggerModel& m) {
    std::vector<unsigned char> b(TRIG_SRC_LIST_SIZE);
    EXPECT_TRUE(m.get_trig_src_list(b.data(), b.size()));
    return b;
}

} // namespace

// The EEPROM layout is what stored instruments hold: every cell's name and address is pinned.
// After an intended change, regenerate the expected file with
//   OSC_TEST_SRC=$PWD OSC_REGEN_GOLDEN=1 build/tests/core_trigger_test --gtest_filter='*Layout*'
TEST_F(TriggerTest, LayoutOfCellsAndEepromAddresses) {
    std::uint32_t base = eeprom_next_addr();
    TriggerModel m;
    EXPECT_EQ(m.cells().size(), 44u + 14u + 287u);
    std::uint32_t eeprom_cells = 0, eeprom_bytes = 0, set0_bytes = 0;
    for (DataCellBase* c : m.cells()) {
        if (c->storage() != CELL_STORE_EEPROM)
            continue;
        ++eeprom_cells;
        eeprom_bytes += c->size();
        if (std::strncmp(c->name(), "[0]", 3) == 0)
            set0_bytes += c->size();
    }
    EXPECT_EQ(eeprom_cells, 239u);
    EXPECT_EQ(eeprom_bytes, 458u);
    EXPECT_EQ(set0_bytes, 58u);
    EXPECT_EQ(eeprom_next_addr() - base, 458u);
    EXPECT_EQ(m.cells().front()->name(), std::string("[0]trigger_type"));
    EXPECT_EQ(m.set_cells(0).trigger_src->eeprom_addr() - base, 35u);
    EXPECT_EQ(m.set_cells(1).trigger_type->storage(), CELL_STORE_FILE);
    EXPECT_EQ(m.share().slew_rate->storage(), CELL_STORE_VOLATILE);

    std::string layout = eeprom_layout(m, base);
    if (std::getenv("OSC_REGEN_GOLDEN")) {
        std::ofstream(golden_path()) << layout;
        GTEST_SKIP() << "expected layout written to " << golden_path();
    }
    std::ifstream in(golden_path());
    ASSERT_TRUE(in) << golden_path();
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(layout, expected.str());
}

TEST_F(TriggerTest, FreshSetsAndLoadedDefaults) {
    TriggerModel m;
    for (int t = 0; t < TRIG_SET_COUNT; ++t) {
        EXPECT_EQ(m.get_trigger_hold_count(t), 25u) << t;
        EXPECT_EQ(m.get_trigger_edge_num(t), 1u) << t;
    }
    // Before the settings load the raw cells hold zero bytes.
    EXPECT_EQ(m.get_trig_time_width(0, 1), 0u);
    sys_param_init();
    EXPECT_EQ(m.get_trig_time_width(0, 0), 4u);
    EXPECT_EQ(m.get_trig_time_width(0, 1), 5u);
    EXPECT_EQ(m.get_slope_time_width(1), 5u);
    unsigned char codes[TRIG_CODE_COUNT];
    ASSERT_TRUE(m.get_digital_code(codes, sizeof codes));
    for (unsigned char c : codes)
        EXPECT_EQ(c, 2);
    EXPECT_EQ(m.get_trig_time_width(0, 2), 0u) << "no third bound";
    // The extremum threshold starts where its setter can put it (it raises anything below
    // 0.1): a start at 0 read back a value no set gives.
    EXPECT_FLOAT_EQ(m.get_extremum_threshold(), 8.0f);
    EXPECT_FALSE(m.get_digital_code(codes, sizeof codes - 1)) << "buffer too small";
}

TEST_F(TriggerTest, StoredValuesOutsideTheRangeReadAsDefault) {
    TriggerModel m;
    auto* type = m.set_cells(0).trigger_type;
    // 28 is no trigger type (it is 1-Wire's code among the protocol numbers).
    for (std::uint8_t stored : {30, 28}) {
        *type->value_ptr() = stored;
        EXPECT_EQ(m.get_trigger_type(0), 0) << int(stored);
        EXPECT_EQ(*type->value_ptr(), stored) << "a read never changes the stored value";
    }
    *type->value_ptr() = 27;
    EXPECT_EQ(m.get_trigger_type(0), 27);
    EXPECT_FALSE(m.set_trigger_type(0, 28, false)) << "clamped";
    EXPECT_EQ(*type->value_ptr(), 27);

    // The decoder's bit-order cell: a real range with default 1.
    EXPECT_EQ(m.get_spi_decode_bit_order(), 1);
    EXPECT_TRUE(m.set_spi_decode_bit_order(0, false));
    EXPECT_EQ(m.get_spi_decode_bit_order(), 0);

    // A damaged symbol array is replaced by don't-care in the cell, not only in the copy.
    unsigned char codes[TRIG_CODE_COUNT] = {};
    codes[5] = 7;
    std::memcpy(m.share().digital_code->value_ptr(), codes, sizeof codes);
    ASSERT_TRUE(m.get_digital_code(codes, sizeof codes));
    for (int i = 0; i < TRIG_CODE_COUNT; ++i) {
        EXPECT_EQ(codes[i], 2) << i;
        EXPECT_EQ(m.share().digital_code->value_ptr()[i], 2) << i;
    }
}

TEST_F(TriggerTest, TimeWidthElementWrites) {
    TriggerModel m;
    sys_param_init();
    EXPECT_TRUE(m.set_trig_time_width(0, 1, 3, true));
    EXPECT_EQ(m.get_trig_time_width(0, 0), 4u);
    EXPECT_EQ(m.get_trig_time_width(0, 1), 3u) << "the model does not order the bounds";
    // The registers take 32 bits: a larger count is kept at the largest one they hold.
    EXPECT_FALSE(m.set_delay_time_width(0, 0x100000002ull, false));
    EXPECT_EQ(m.get_delay_time_width(0), 0xFFFFFFFFull);
    EXPECT_EQ(m.get_delay_time_width(1), 5u);
    EXPECT_FALSE(m.set_runt_time_width(2, 9, false));
    EXPECT_EQ(m.get_runt_time_width(0), 4u);
}

TEST_F(TriggerTest, SourceListFieldsByRowAndBySource) {
    TriggerModel m;
    ASSERT_TRUE(m.set_trigger_src(0, 0, 5, false));
    auto before = list_bytes(m);
    EXPECT_TRUE(m.set_polarity(0, 0, 1, false));
    auto after = list_bytes(m);
    for (int i = 0; i < TRIG_SRC_LIST_SIZE; ++i)
        EXPECT_EQ(after[i], i == 100 ? 1 : before[i]) << "byte " << i;
    EXPECT_EQ(m.get_polarity(0, 0), 1);

    ASSERT_TRUE(m.set_trigger_src(0, 1, 2, false));
    ASSERT_TRUE(m.set_level_position(0, 1, 1, -1234, false));
    after = list_bytes(m);
    std::int32_t at52;
    std::memcpy(&at52, after.data() + 52, 4);
    EXPECT_EQ(at52, -1234);
    EXPECT_EQ(m.get_level_position(2, 1), -1234);
    EXPECT_EQ(m.get_position1(0, 1), -1234);
    ASSERT_TRUE(m.set_voltage0(0, 1, 1.5f, false));
    EXPECT_EQ(m.get_voltage0(0, 1), 1.5f);
    EXPECT_EQ(m.get_src_info(2).voltage0, 1.5f);

    // Refusals write nothing.
    before = list_bytes(m);
    EXPECT_FALSE(m.set_trigger_src(0, 0, 23, false)) << "no source 23";
    EXPECT_FALSE(m.set_trigger_src(0, 23, 1, false)) << "no row 23";
    EXPECT_FALSE(m.set_level_position(0, 0, 2, 7, false)) << "no level 2";
    EXPECT_FALSE(m.set_polarity(0, -1, 1, false));
    EXPECT_EQ(list_bytes(m), before);
    EXPECT_EQ(m.get_trigger_src(0, 0), 5);
}

TEST_F(TriggerTest, DamagedRowByteNamesSourceZero) {
    TriggerModel m;
    m.set_cells(0).trigger_src->value_ptr()[0] = 200;
    EXPECT_EQ(m.get_trigger_src(0, 0), 0);
    EXPECT_TRUE(m.set_polarity(0, 0, 2, false));
    auto list = list_bytes(m);
    EXPECT_EQ(list[0], 2) << "written to source 0's entry, never past the list";
    EXPECT_EQ(m.get_polarity(0, 0), 2);
}

TEST_F(TriggerTest, ListObserversSeeEveryFieldWrite) {
    TriggerModel m;
    TestView view;
    drain_updates_for(&view);
    ASSERT_EQ(m.bind_polarity(0, 0, &view), 0);
    ASSERT_TRUE(m.set_trigger_src(0, 1, 9, false));
    m.set_voltage1(0, 1, 0.25f, true);
    EXPECT_EQ(drain_updates_for(&view), 1);
    m.set_voltage1(0, 1, 0.5f, false);
    EXPECT_EQ(drain_updates_for(&view), 0);
    EXPECT_EQ(m.unbind_voltage0(0, 0, &view), 0) << "all five pairs observe the one list";
}

// Element writes from several threads (UI, remote commands, acquisition) on one array cell
// must not lose each other's updates.
TEST_F(TriggerTest, ConcurrentElementWritesKeepEveryUpdate) {
    TriggerModel m;
    for (int r = 0; r < 4; ++r)
        ASSERT_TRUE(m.set_trigger_src(0, r, static_cast<std::uint8_t>(r), false));
    constexpr int kRounds = 3000;
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&m, r] {
            for (int i = 0; i < kRounds; ++i) {
                m.set_level_position(0, r, 0, i + 1000 * r, false);
                m.set_trigger_src(0, 10 + r, static_cast<std::uint8_t>((i + r) % 23), false);
            }
        });
    for (auto& t : threads)
        t.join();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m.get_level_position(r, 0), kRounds - 1 + 1000 * r) << r;
        EXPECT_EQ(m.get_trigger_src(0, 10 + r), (kRounds - 1 + r) % 23) << r;
    }
}

TEST_F(TriggerTest, EepromOverflowLeavesCellsInMemoryAndFillsTheRest) {
    // Room for set 0 up to its hold count (1+1+1+1+1+8+4 = 17 bytes) and then 6 more.
    std::uint32_t start = EEPROM_REGION_END - 17 - 6;
    eeprom_next_addr() = start;
    testing::internal::CaptureStdout();
    TriggerModel m;
    std::string out = testing::internal::GetCapturedStdout();
    const TrigSetCells& s0 = m.set_cells(0);
    EXPECT_EQ(s0.trigger_hold_count->eeprom_addr(), start + 13);
    EXPECT_EQ(s0.trigger_src_select->eeprom_addr(), start + 17);
    EXPECT_EQ(s0.trigger_level_select->eeprom_addr(), start + 18);
    EXPECT_EQ(s0.trigger_timewidth->eeprom_addr(), EEPROM_NO_ADDR) << "16 bytes do not fit";
    EXPECT_EQ(s0.trigger_src->eeprom_addr(), EEPROM_NO_ADDR);
    // Later one-byte cells take the four bytes left.
    EXPECT_EQ(m.share().slope_condition->eeprom_addr(), start + 19);
    EXPECT_EQ(m.share().slope_polarity->eeprom_addr(), start + 20);
    EXPECT_EQ(m.share().runt_condition->eeprom_addr(), start + 21);
    EXPECT_EQ(m.share().runt_polarity->eeprom_addr(), start + 22);
    EXPECT_EQ(m.share().window_position->eeprom_addr(), EEPROM_NO_ADDR);
    EXPECT_EQ(eeprom_next_addr(), EEPROM_REGION_END);

    std::string stars(78, '*');
    std::string first = "\r\n\r\n" + stars + "\r\n" +
                        "ERROR: EEPROM address overflow, please check the size of the data to "
                        "be saved.\r\n" +
                        "EEPROM ERROR:[0]trigger_timewidth:addr = 2048, size = 16 --1\r\n" +
                        stars + "\r\n";
    EXPECT_EQ(out.substr(0, first.size()), first);
    EXPECT_NE(out.find("EEPROM ERROR:[0]trigger_src:addr = 2048, size = 23 --2\r\n"),
              std::string::npos);
    // A cell without an address still works, in memory.
    EXPECT_TRUE(m.set_trig_time_width(0, 0, 7, false));
    EXPECT_EQ(m.get_trig_time_width(0, 0), 7u);
}

// The SPI frame mode repeats the bit-order cell's name and the SPI mask the pattern's: a
// lookup by name finds the first, yet both keep their own stored value over a restart.
TEST_F(TriggerTest, CellsThatRepeatANameKeepTheirOwnStore) {
    use_eeprom();
    unsigned char pattern[16], mask[16];
    for (int i = 0; i < 16; ++i) {
        pattern[i] = static_cast<unsigned char>(0x10 + i);
        mask[i] = static_cast<unsigned char>(0xF0 - i);
    }
    {
        auto m = std::make_unique<TriggerModel>();
        EXPECT_EQ(DataCellBase::param.at("spi_bit_order"), m->share().spi_decode_bit_order);
        EXPECT_EQ(DataCellBase::param.at("spi_mosi_data"), m->share().spi_mosi_data);
        sys_param_init();
        ASSERT_TRUE(m->set_spi_mosi_data(pattern, 16, false));
        ASSERT_TRUE(m->set_spi_mosi_data_mask(mask, 16, false));
        ASSERT_TRUE(m->set_spi_bit_order(1, false));
        EXPECT_TRUE(root.exists(std::string(PARAM_FILE_DIR) + "spi_mosi_data_mask"));
        restart();
    }
    auto m = std::make_unique<TriggerModel>();
    sys_param_init();
    unsigned char got[16];
    ASSERT_TRUE(m->get_spi_mosi_data(got, sizeof got));
    EXPECT_EQ(0, std::memcmp(got, pattern, 16));
    ASSERT_TRUE(m->get_spi_mosi_data_mask(got, sizeof got));
    EXPECT_EQ(0, std::memcmp(got, mask, 16));
    EXPECT_EQ(m->get_spi_bit_order(), 1);
    EXPECT_EQ(m->get_spi_decode_bit_order(), 1);
}

// A setup file keeps both repeating cells under names of their own: the recall gives each its
// saved value and leaves the cells whose names they repeat alone.
TEST_F(TriggerTest, SetupFileBringsBackTheSpiMaskAndFrameMode) {
    auto m = std::make_unique<TriggerModel>();
    sys_param_init();
    unsigned char pattern[16], mask[16];
    for (int i = 0; i < 16; ++i) {
        pattern[i] = static_cast<unsigned char>(0x20 + i);
        mask[i] = static_cast<unsigned char>(0xE0 - i);
    }
    ASSERT_TRUE(m->set_spi_mosi_data(pattern, 16, false));
    ASSERT_TRUE(m->set_spi_mosi_data_mask(mask, 16, false));
    ASSERT_TRUE(m->set_spi_bit_order(1, false));
    ASSERT_TRUE(m->set_spi_decode_bit_order(0, false));
    ASSERT_EQ(export_data_file("/run/media/mmcblk0p7", "spi.set"), 0);
    const std::string text = root.read("/run/media/mmcblk0p7/spi.set");
    EXPECT_NE(text.find("\nspi_frame_mode:"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("\nspi_mosi_data_mask:"), std::string::npos);

    const unsigned char zero[16] = {};
    ASSERT_TRUE(m->set_spi_mosi_data_mask(zero, 16, false));
    ASSERT_TRUE(m->set_spi_bit_order(0, false));
    ASSERT_TRUE(m->set_spi_decode_bit_order(1, false));
    ASSERT_EQ(import_data_file("/run/media/mmcblk0p7/spi.set", false), 0);
    unsigned char got[16];
    ASSERT_TRUE(m->get_spi_mosi_data_mask(got, sizeof got));
    EXPECT_EQ(0, std::memcmp(got, mask, 16));
    ASSERT_TRUE(m->get_spi_mosi_data(got, sizeof got));
    EXPECT_EQ(0, std::memcmp(got, pattern, 16));
    EXPECT_EQ(m->get_spi_bit_order(), 1);
    EXPECT_EQ(m->get_spi_decode_bit_order(), 0);
}

TEST_F(TriggerTest, ByteArrayWritesTakeAtMostTheCellSize) {
    TriggerModel m;
    const unsigned char five[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(m.set_i2c_addr(five, 5, false)) << "longer than the cell";
    unsigned char got[2];
    ASSERT_TRUE(m.get_i2c_addr(got, sizeof got));
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 2);
    EXPECT_TRUE(m.set_can_data(five, 3, false));
    unsigned char data[8];
    ASSERT_TRUE(m.get_can_data(data, sizeof data));
    const unsigned char expect[8] = {1, 2, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(data, expect, 8));
    EXPECT_FALSE(m.set_can_data(nullptr, 3, false));
}
