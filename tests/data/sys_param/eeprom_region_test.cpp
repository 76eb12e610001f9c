// EEPROM cells through the simulated board: layout digest, start-up load and renewal.
#include "tests/data/sys_param/eeprom_fixture.h"
#include "runtime_utils/md5.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A model with EEPROM cells; `extra` adds a cell in front (a changed layout).
struct EeModel {
    bool extra;
    unsigned char first = 0;
    int count = 0;
    double level = 0;
    char label[20] = {};
    DataCellIO<unsigned char>* first_cell = nullptr;
    DataCellIO<int>* count_cell;
    DataCellIO<double>* level_cell;
    DataCellIO<char>* label_cell;

    explicit EeModel(bool with_extra = false) : extra(with_extra) {
        if (extra)
            first_cell = newDataCellIO<unsigned char>(1, "first", &first, 3, 0, 9, nullptr);
        count_cell = newDataCellIO<int>(1, "count", &count, 1, 0, 1000, clamp_to_limits<int>);
        level_cell = newDataCellIO<double>(1, "level", &level, 0.5, -10.0, 10.0, nullptr);
        label_cell = newDataCellArray<char>(1, "label", sizeof label, label, nullptr, nullptr);
    }
    ~EeModel() {
        delete first_cell;
        delete count_cell;
        delete level_cell;
        delete label_cell;
    }
    void change() {
        count_cell->set(42, false);
        level_cell->set(-2.5, false);
        char t[] = "probe";
        label_cell->set(t, sizeof t, false);
    }
};

std::string python_md5(const std::string& text) {
    std::string cmd = "/usr/bin/python3 -c \"import hashlib,sys; "
                      "print(hashlib.md5(sys.argv[1].encode()).hexdigest())\" " + text;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    char buf[64] = {};
    if (p) {
        if (!std::fgets(buf, sizeof buf, p))
            buf[0] = '\0';
        ::pclose(p);
    }
    std::string s = buf;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string hex(const std::vector<std::uint8_t>& b) {
    std::string s;
    char t[3];
    for (auto x : b) {
        std::snprintf(t, sizeof t, "%02x", x);
        s += t;
    }
    return s;
}

TEST_F(EepromTest, DigestOfNamesAndSizesInCreationOrder) {
    int a;
    double bc;
    keep(newDataCellIO<int>(1, "a", &a, 0, 0, 9, nullptr));
    keep(newDataCellIO<double>(1, "bc", &bc, 0, 0, 9, nullptr));
    int f;
    keep(newDataCellIO<int>(0, "file_cell", &f, 0, 0, 9, nullptr));
    sys_param_init();
    EXPECT_EQ(eeprom_layout_text(), "a4bc8");
    EXPECT_EQ(hex(eeprom_bytes(64, 16)), python_md5("a4bc8"));

    sys_param_reset_for_restart();
    keep(newDataCellIO<double>(1, "bc", &bc, 0, 0, 9, nullptr));
    keep(newDataCellIO<int>(1, "a", &a, 0, 0, 9, nullptr));
    std::uint8_t d[16];
    eeprom_layout_digest(d);
    EXPECT_EQ(hex(std::vector<std::uint8_t>(d, d + 16)), python_md5("bc8a4"));
}

TEST_F(EepromTest, PowerCycleKeepsEveryCell) {
    auto m = std::make_unique<EeModel>();
    sys_param_init();
    m->change();
    power_cycle();
    m = std::make_unique<EeModel>();
    EXPECT_EQ(m->count, 1);
    sys_param_init();
    EXPECT_EQ(m->count, 42);
    EXPECT_EQ(m->level, -2.5);
    EXPECT_STREQ(m->label, "probe");
    // Loading writes nothing back: the shadow holds the stored bytes.
    int writes_before = sim_i2c().eeprom().transfers();
    m->count_cell->set(42, false);
    EXPECT_EQ(sim_i2c().eeprom().transfers(), writes_before);
}

TEST_F(EepromTest, CellStraddlingABlockRoundTrips) {
    eeprom_next_addr() = 250;
    char text[20] = {};
    auto* c = keep(newDataCellArray<char>(1, "straddle", sizeof text, text, nullptr, nullptr));
    ASSERT_EQ(c->eeprom_addr(), 250u);
    sys_param_init();
    char in[] = "0123456789abcdefXYZ";
    c->set(in, sizeof in, false);
    EXPECT_EQ(eeprom_bytes(0, 16), std::vector<std::uint8_t>(16, 0xFF));
    power_cycle();
    cells.clear();
    eeprom_next_addr() = 250;
    std::memset(text, 0, sizeof text);
    keep(newDataCellArray<char>(1, "straddle", sizeof text, text, nullptr, nullptr));
    sys_param_init();
    EXPECT_STREQ(text, in);
}

TEST_F(EepromTest, LayoutChangeWritesDefaultsBeforeTheDigest) {
    auto m = std::make_unique<EeModel>();
    sys_param_init();
    m->change();
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>(true);
    sys_param_init();
    EXPECT_EQ(m->count, 1) << "a changed layout starts from defaults";
    // Every cell's default is in the EEPROM at its new address.
    EXPECT_EQ(eeprom_bytes(80, 1), std::vector<std::uint8_t>{3});
    int stored_count;
    auto b = eeprom_bytes(81, 4);
    std::memcpy(&stored_count, b.data(), 4);
    EXPECT_EQ(stored_count, 1);
    EXPECT_EQ(eeprom_bytes(93, 20), std::vector<std::uint8_t>(20, 0));
    // The next start matches and loads those defaults, not the old layout's bytes.
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>(true);
    sys_param_init();
    EXPECT_EQ(m->count, 1);
    EXPECT_EQ(m->level, 0.5);
    EXPECT_STREQ(m->label, "");
}

// A damaged image (its layout record overwritten) starts from the defaults with a log line;
// a blank chip (the first start) and a matching image start without one.
TEST_F(EepromTest, DamagedImageStartsFromDefaultsWithALogLine) {
    auto m = std::make_unique<EeModel>();
    testing::internal::CaptureStdout();
    sys_param_init();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("do not match"), std::string::npos) << "a blank chip is a first start: " << out;
    m->change();
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>();
    testing::internal::CaptureStdout();
    sys_param_init();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m->count, 42);
    EXPECT_EQ(out.find("do not match"), std::string::npos) << out;

    // The layout record damaged in front of stored values: changed bytes, or zeroed or erased as
    // a blank chip's would be (the cells after it are not blank: no first start).
    const std::vector<std::uint8_t> good = eeprom_bytes(EEPROM_DIGEST_ADDR, EEPROM_DIGEST_LEN);
    std::vector<std::uint8_t> changed = good;
    for (std::uint8_t& b : changed)
        b ^= 0x5A;
    const struct {
        const char* what;
        std::vector<std::uint8_t> record;
    } damaged[] = {
        {"changed", changed},
        {"zeroed", std::vector<std::uint8_t>(EEPROM_DIGEST_LEN, 0)},
        {"erased", std::vector<std::uint8_t>(EEPROM_DIGEST_LEN, 0xFF)},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        power_cycle();
        m.reset();
        ASSERT_TRUE(eeprom_cell_write(EEPROM_DIGEST_ADDR, good.data(), EEPROM_DIGEST_LEN));
        m = std::make_unique<EeModel>();
        sys_param_init();
        m->change();
        power_cycle();
        m.reset();
        ASSERT_TRUE(eeprom_cell_write(EEPROM_DIGEST_ADDR, d.record.data(), EEPROM_DIGEST_LEN));
        m = std::make_unique<EeModel>();
        testing::internal::CaptureStdout();
        sys_param_init();
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m->count, 1) << "the damaged image's values are not taken";
        EXPECT_EQ(m->level, 0.5);
        EXPECT_NE(out.find("EEPROM settings do not match this program's layout"), std::string::npos) << out;
    }
}

// Damaged bytes of single cells in an image whose layout record still matches: a value no
// setter leaves is reported and replaced by the cell's default, in memory and in the EEPROM;
// the other cells keep what they stored, and the next start has nothing to report.
TEST_F(EepromTest, DamagedCellsStartFromTheirDefaultsWithALogLine) {
    auto m = std::make_unique<EeModel>();
    sys_param_init();
    m->change();
    const std::uint32_t count_at = m->count_cell->eeprom_addr(), level_at = m->level_cell->eeprom_addr(),
                        label_at = m->label_cell->eeprom_addr();
    struct Damage {
        std::uint32_t addr;
        std::vector<std::uint8_t> bytes;
        const char* name;
    };
    const double nan = std::nan("");
    std::vector<std::uint8_t> nan_bytes(sizeof nan);
    std::memcpy(nan_bytes.data(), &nan, sizeof nan);
    const Damage cases[] = {
        {count_at, std::vector<std::uint8_t>(4, 0xFF), "count"},  // -1, below its limits
        {level_at, nan_bytes, "level"},
        {label_at, std::vector<std::uint8_t>(20, 'A'), "label"},  // a text without its end
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        power_cycle();
        m.reset();
        m = std::make_unique<EeModel>();
        sys_param_init();
        m->change();
        power_cycle();
        m.reset();
        ASSERT_TRUE(eeprom_cell_write(d.addr, d.bytes.data(), static_cast<std::uint32_t>(d.bytes.size())));
        m = std::make_unique<EeModel>();
        testing::internal::CaptureStdout();
        sys_param_init();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("EEPROM setting ") + d.name + " holds a value it cannot take"), std::string::npos)
            << out;
        EXPECT_EQ(out.find("do not match"), std::string::npos) << "only the damaged cell: " << out;
        const bool count_hit = d.addr == count_at, level_hit = d.addr == level_at, label_hit = d.addr == label_at;
        EXPECT_EQ(m->count, count_hit ? 1 : 42);
        EXPECT_EQ(m->level, level_hit ? 0.5 : -2.5);
        EXPECT_STREQ(m->label, label_hit ? "" : "probe");

        // The default went to the EEPROM: the next start loads it without a word.
        power_cycle();
        m.reset();
        m = std::make_unique<EeModel>();
        testing::internal::CaptureStdout();
        sys_param_init();
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("cannot take"), std::string::npos) << out;
        EXPECT_EQ(m->count, count_hit ? 1 : 42);
        EXPECT_EQ(m->level, level_hit ? 0.5 : -2.5);
    }
}

// An EEPROM that cannot be read starts on the defaults and the log says so.
TEST_F(EepromTest, UnreadableChipIsLogged) {
    auto m = std::make_unique<EeModel>();
    sys_param_init();
    m->change();
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>();
    sim_i2c().eeprom().fail_reads_in(EEPROM_DIGEST_ADDR, EEPROM_DIGEST_LEN);
    testing::internal::CaptureStdout();
    sys_param_init();
    const std::string out = testing::internal::GetCapturedStdout();
    sim_i2c().eeprom().clear_faults();
    EXPECT_EQ(m->count, 1);
    EXPECT_NE(out.find("EEPROM cannot be read"), std::string::npos) << out;
}

TEST_F(EepromTest, ZeroDigestNeverMatches) {
    sim_i2c().eeprom().fill(0);
    auto m = std::make_unique<EeModel>();
    sys_param_init();
    EXPECT_EQ(m->count, 1);
    std::uint8_t d[16];
    eeprom_layout_digest(d);
    EXPECT_EQ(eeprom_bytes(64, 16), std::vector<std::uint8_t>(d, d + 16)) << "renewed";
}

TEST_F(EepromTest, FailedReadsKeepDefaultsAndStoredValues) {
    auto m = std::make_unique<EeModel>();
    sys_param_init();
    m->change();

    // A failed cell read: that cell keeps its default, the others load.
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>();
    sim_i2c().eeprom().fail_reads_in(m->count_cell->eeprom_addr(), 1);
    sys_param_init();
    EXPECT_EQ(m->count, 1);
    EXPECT_FALSE(m->count_cell->stored());
    EXPECT_EQ(m->level, -2.5);
    sim_i2c().eeprom().clear_faults();

    // A failed digest read renews nothing: the stored values wait for the next start.
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>();
    sim_i2c().eeprom().fail_reads_in(EEPROM_DIGEST_ADDR, EEPROM_DIGEST_LEN);
    sys_param_init();
    EXPECT_EQ(m->level, 0.5);
    sim_i2c().eeprom().clear_faults();
    power_cycle();
    m.reset();
    m = std::make_unique<EeModel>();
    sys_param_init();
    EXPECT_EQ(m->count, 42);
    EXPECT_EQ(m->level, -2.5);
}

TEST_F(EepromTest, OverflowedCellLivesInMemory) {
    eeprom_next_addr() = 2040;
    double d = 0;
    testing::internal::CaptureStdout();
    auto* c = keep(newDataCellIO<double>(1, "late", &d, 0, -9, 9, nullptr));
    testing::internal::GetCapturedStdout();
    sys_param_init();
    int before = sim_i2c().eeprom().transfers();
    c->set(2, false);
    EXPECT_EQ(sim_i2c().eeprom().transfers(), before);
    EXPECT_EQ(c->load_eeprom(), 0);
}

} // namespace
