// Registry, start-up load, restart and setup files.
#include "data/sys_param/cell_factory.h"
#include "tests/data/sys_param/cell_fixture.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/eeprom_region.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

// A small settings model: cells of the three storage kinds and a text.
struct Model {
    int count = 0;
    double level = 0;
    eDecodeType type{};
    char label[16] = {};
    int scratch = 0;
    DataCellIO<int>* count_cell;
    DataCellIO<double>* level_cell;
    DataCellIO<eDecodeType>* type_cell;
    DataCellIO<char>* label_cell;
    DataCellIO<int>* scratch_cell;

    Model() {
        count_cell = newDataCellIO<int>(0, "count", &count, 1, 0, 100, clamp_to_limits<int>);
        level_cell = newDataCellIO<double>(0, "level", &level, 0.5, -10.0, 10.0,
                                           clamp_to_limits<double>);
        type_cell = newDataCellIO<eDecodeType>(0, "[0]decode_type", &type, eDecodeType(0),
                                               eDecodeType(0), eDecodeType(16),
                                               clamp_to_limits<eDecodeType>);
        label_cell = newDataCellArray<char>(0, "[0]channel_label", sizeof label, label,
                                            accept_any<char>, nullptr);
        scratch_cell = newDataCellIO<int>(-1, "scratch", &scratch, 0, 0, 9, nullptr);
    }
    ~Model() {
        delete count_cell;
        delete level_cell;
        delete type_cell;
        delete label_cell;
        delete scratch_cell;
    }
};

TEST_F(CellTest, RestartBringsEveryValueBack) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    m->count_cell->set(42, false);
    m->level_cell->set(-2.25, false);
    m->type_cell->set(eDecodeType(5), false);
    char text[] = "CH1";
    m->label_cell->set(text, 4, false);
    m->scratch_cell->set(7, false);

    sys_param_reset_for_restart();
    m.reset();
    m = std::make_unique<Model>();
    EXPECT_EQ(m->count, 1) << "defaults until the load";
    sys_param_init();
    EXPECT_EQ(m->count, 42);
    EXPECT_EQ(m->level, -2.25);
    EXPECT_EQ(m->type, eDecodeType(5));
    EXPECT_STREQ(m->label, "CH1");
    EXPECT_EQ(m->scratch, 0) << "volatile cells start from their default";
    // The load writes nothing back and a second init changes nothing.
    m->count = 3;
    sys_param_init();
    EXPECT_EQ(m->count, 3);
    EXPECT_EQ(cell_file("count"), "count:42;\n");
}

// A write cut short by a kill leaves its new copy beside the cell file: the next start drops
// it and loads the last whole value.
TEST_F(CellTest, StartRemovesAnUnfinishedWrite) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    m->count_cell->set(42, false);
    sys_param_reset_for_restart();
    m.reset();
    const std::string partial = std::string(PARAM_FILE_DIR) + "count.~new";
    root.write(partial, "count:4");
    m = std::make_unique<Model>();
    testing::internal::CaptureStdout();
    sys_param_init();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(root.exists(partial));
    EXPECT_NE(out.find("unfinished write removed"), std::string::npos) << out;
    EXPECT_EQ(m->count, 42);
}

TEST_F(CellTest, ImportedSetupSurvivesARestart) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    m->count_cell->set(10, false);
    root.write("/mnt/setup.txt", "count:77;\n[0]decode_type:0E;\nunknown:1;\n");
    EXPECT_EQ(import_data_file("/mnt/setup.txt", true), 0);
    EXPECT_EQ(m->count, 77);
    EXPECT_EQ(m->type, eDecodeType(14)) << "imported as read: 0x0E";
    EXPECT_EQ(m->type_cell->get(), eDecodeType(14));

    sys_param_reset_for_restart();
    m.reset();
    m = std::make_unique<Model>();
    sys_param_init();
    EXPECT_EQ(m->count, 77);
    EXPECT_EQ(m->type, eDecodeType(14));
}

// A setup is checked whole before any of it applies: one value that would not load as written
// (out of its cell's range, no number, empty, no ";", more bytes than the cell holds, a text
// without its terminator) refuses the whole file. No cell changes and no per-cell file is
// written; the import counts the values and logs each.
TEST_F(CellTest, ImportRefusesTheWholeSetupForOneValueThatDoesNotLoad) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    const struct {
        const char* text;
        int refused;
    } cases[] = {
        {"count:500;\n", 1},
        {"count:-5;\n", 1},
        {"count:4294967295;\n", 1},
        {"level:nan;\n", 1},
        {"level:1e300;\n", 1},
        {"[0]decode_type:FF;\n", 1},
        {"count:50;\nlevel:2;\ncount:;\n", 1},
        {"count:50\nlevel:2;\n", 1},
        {"level:2\ncount:50;\n", 1},
        {"count:FFFFFFFF;\nlevel:FFFFFFFF;\n[0]decode_type:FFFFFFFF;\n", 3},
        {"count:7x;\n", 1},
        {"count: 7;\n", 1},
        {"[0]decode_type:3;\n[0]channel_label:4142434445464748494A4B4C4D4E4F50;\n", 1},
        {"[0]channel_label:414;\n", 1},
        {"count:500;\nlevel:-nan;\n[0]decode_type:FF;\n", 3},
    };
    const std::string dir = std::string(PARAM_FILE_DIR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m->count_cell->set(1, false);
        m->level_cell->set(0.5, false);
        m->type_cell->set(eDecodeType(0), false);
        char text[] = "CH1";
        m->label_cell->set(text, 4, false);
        const auto count_before = root.read(dir + "count"), level_before = root.read(dir + "level");
        root.write("/mnt/r.set", c.text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(import_data_file("/mnt/r.set", true), c.refused);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("not valid"), std::string::npos) << out;
        EXPECT_EQ(m->count, 1);
        EXPECT_EQ(m->level, 0.5);
        EXPECT_EQ(m->type, eDecodeType(0));
        EXPECT_STREQ(m->label, "CH1");
        EXPECT_EQ(root.read(dir + "count"), count_before) << "no per-cell file written";
        EXPECT_EQ(root.read(dir + "level"), level_before);
        EXPECT_EQ(check_data_file("/mnt/r.set"), c.refused) << "the check alone answers the same";
    }
    // Every value whole, the default standing even where it is out of range: the setup loads.
    root.write("/mnt/r.set", "count:50;\nlevel:-2.5;\n[0]decode_type:03;\n[0]channel_label:414200;\n");
    EXPECT_EQ(check_data_file("/mnt/r.set"), 0);
    EXPECT_EQ(m->count, 1) << "the check applies nothing";
    EXPECT_EQ(import_data_file("/mnt/r.set", true), 0);
    EXPECT_EQ(m->count, 50);
    EXPECT_EQ(m->level, -2.5);
    EXPECT_EQ(m->type, eDecodeType(3));
    EXPECT_STREQ(m->label, "AB");
}

TEST_F(CellTest, ExportAndImportRoundTrip) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    m->count_cell->set(9, false);
    m->level_cell->set(1.125, false);
    char text[] = "x";
    m->label_cell->set(text, 2, false);
    EXPECT_EQ(export_data_file("/run/media/mmcblk0p7/setups", "a.set"), 0);
    std::string exported = root.read("/run/media/mmcblk0p7/setups/a.set");
    EXPECT_NE(exported.find("count:9;\n"), std::string::npos);
    EXPECT_EQ(exported.find("scratch"), std::string::npos) << "volatile cells have no line";

    m->count_cell->set(1, false);
    m->level_cell->set(0, false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(import_data_file("/run/media/mmcblk0p7/setups/a.set", true), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Invalid line format"), std::string::npos);
    EXPECT_EQ(m->count, 9);
    EXPECT_EQ(m->level, 1.125);
    EXPECT_STREQ(m->label, "x");
}

TEST_F(CellTest, ImportEdgeCases) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    m->count_cell->set(9, false);
    root.write("/mnt/bad.txt", "level:2;\n\ncount:3;\nnobody:3;\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(import_data_file("/mnt/bad.txt", true), 0) << "a blank line and an unknown name pass";
    std::string out = testing::internal::GetCapturedStdout();
    size_t first = out.find("Invalid line format at line 2 of /mnt/bad.txt");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("Invalid line format", first + 1), std::string::npos);
    EXPECT_EQ(m->level, 2.0);
    EXPECT_EQ(m->count, 3);

    root.write("/mnt/empty.txt", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(import_data_file("/mnt/empty.txt", true), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("File is empty or error occurred: /mnt/empty.txt"),
              std::string::npos);
}

// What is no setup file fails as a whole and changes no cell: a single byte, a file cut off
// inside its last line, binary noise, NULs, text without a line feed, lines of no known cell.
TEST_F(CellTest, ImportRefusesWhatIsNoSetupFile) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    std::string noise(4096, ' ');
    std::mt19937 gen(7);
    for (char& c : noise)
        c = static_cast<char>(gen() & 0xFF);
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"one byte", "x", -1},
        {"cut inside a value", "level:2.5;\ncount:7", -1},
        {"cut after a name", "level:2.5;\ncount:", -1},
        {"noise", noise, -1},
        {"NULs", std::string(512, '\0'), -1},
        {"a NUL after good lines", std::string("level:2.5;\ncount:7;\n\0\0", 22), -1},
        {"no line feed", std::string(5000, 'A'), -1},
        {"no known cell", "alpha:1;\nbeta:2;\n", -1},
        {"whole file", "level:2.5;\ncount:7;\n", 0},
        {"last line complete without a line feed", "level:2.5;\ncount:7;", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m->count_cell->set(3, false);
        m->level_cell->set(1.0, false);
        root.write("/mnt/s.set", c.text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(import_data_file("/mnt/s.set", true), c.result);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m->count, c.result == 0 ? 7 : 3);
        EXPECT_EQ(m->level, c.result == 0 ? 2.5 : 1.0);
        if (c.result != 0)
            EXPECT_NE(out.find("Not a setup file: /mnt/s.set"), std::string::npos) << out;
    }
}

TEST_F(CellTest, RegistryRules) {
    EXPECT_EQ(export_data_file("/run/media/mmcblk0p7", "none.set"), -1);
    EXPECT_FALSE(root.exists("/run/media/mmcblk0p7/none.set"));

    int a = 0, b = 0;
    auto* first = keep(newDataCellIO<int>(0, "dup", &a, 1, 0, 9, nullptr));
    auto* second = keep(newDataCellIO<int>(0, "dup", &b, 2, 0, 9, nullptr));
    EXPECT_EQ(DataCellBase::param.at("dup"), first);
    (void)second;
    sys_param_init();
    int late_v = 0;
    testing::internal::CaptureStdout();
    keep(newDataCellIO<int>(0, "late", &late_v, 0, 0, 9, nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "<late> DataCellAppend failed, please check param init position\r\n"),
              std::string::npos);
    EXPECT_EQ(export_data_file("/run/media/mmcblk0p7", "r.set"), 0);
    EXPECT_EQ(root.read("/run/media/mmcblk0p7/r.set"), "dup:1;\n");
    root.write("/mnt/i.txt", "dup:5;\n");
    import_data_file("/mnt/i.txt", false);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
}

TEST_F(CellTest, ExportReportsAFullMedium) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    ASSERT_EQ(::symlink("/dev/full", root.host("/run/media/mmcblk0p7/full.set").c_str()), 0);
    EXPECT_EQ(export_data_file("/run/media/mmcblk0p7", "full.set"), 2);
}

TEST_F(CellTest, ExportThroughALinkOutOfTheRootIsRefused) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    const std::string outside = root.path() + "-outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, root.host("/run/media/mmcblk0p7/ext"));
    EXPECT_EQ(export_data_file("/run/media/mmcblk0p7/ext", "a.set"), -1);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    std::filesystem::remove_all(outside);
}

TEST_F(CellTest, LongFileCellNameLivesInMemory) {
    std::string name(92, 'n');
    int v = 0;
    auto* c = keep(newDataCellIO<int>(0, name.c_str(), &v, 0, 0, 9, nullptr));
    testing::internal::CaptureStdout();
    sys_param_init();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("File name too long\r\n"),
              std::string::npos);
    c->set(3, false);
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(has_cell_file(name));
}

TEST_F(CellTest, LoadDefaultAllPersistsWithNotify) {
    auto m = std::make_unique<Model>();
    sys_param_init();
    m->count_cell->set(50, false);
    load_default_all(false);
    EXPECT_EQ(m->count, 1);
    EXPECT_EQ(cell_file("count"), "count:50;\n");
    m->count_cell->set(50, false);
    load_default_all(true);
    EXPECT_EQ(cell_file("count"), "count:1;\n");
}

TEST_F(CellTest, EepromAddressesInCreationOrder) {
    unsigned char a;
    int b;
    double c;
    auto* ca = keep(newDataCellIO<unsigned char>(1, "ea", &a, 0, 0, 9, nullptr));
    auto* cb = keep(newDataCellIO<int>(1, "eb", &b, 0, 0, 9, nullptr));
    auto* cf = keep(newDataCellIO<int>(0, "file", &b, 0, 0, 9, nullptr));
    auto* cc = keep(newDataCellIO<double>(1, "ec", &c, 0, 0, 9, nullptr, true));
    EXPECT_EQ(ca->eeprom_addr(), 80u);
    EXPECT_EQ(cb->eeprom_addr(), 81u);
    EXPECT_EQ(cf->eeprom_addr(), EEPROM_NO_ADDR);
    EXPECT_EQ(cc->eeprom_addr(), 85u) << "detached cells take addresses too";
    EXPECT_EQ(eeprom_next_addr(), 93u);
    EXPECT_EQ(eeprom_layout_text(), "ea1eb4ec8");

    eeprom_next_addr() = 2040;
    testing::internal::CaptureStdout();
    auto* big = keep(newDataCellIO<double>(1, "big", &c, 0, 0, 9, nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("EEPROM ERROR:big:addr = 2048, size = 8 --1"), std::string::npos);
    EXPECT_EQ(big->eeprom_addr(), EEPROM_NO_ADDR);
    EXPECT_EQ(eeprom_next_addr(), 2040u);
    auto* four = keep(newDataCellIO<int>(1, "four", &b, 0, 0, 9, nullptr));
    EXPECT_EQ(four->eeprom_addr(), 2040u);
    eeprom_next_addr() = 2040;
    char seven[7];
    auto* s7 = keep(newDataCellArray<char>(1, "seven", 7, seven, nullptr, nullptr));
    EXPECT_EQ(s7->eeprom_addr(), 2040u);
}

TEST_F(CellTest, StrFormatStopsAtTheBuffer) {
    char buf[8];
    EXPECT_STREQ(str_format(buf, sizeof buf, "[%d]M_xScale", 3), "[3]M_xS");
}

TEST_F(CellTest, DeveloperSelfTestRuns) {
    root.write("/run/media/mmcblk0p7/oscillograph/param.txt", "int_val:41;\n");
    testing::internal::CaptureStdout();
    data_io_test();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DataCellBase::param.size() = 14\r\n"), std::string::npos);
    std::string file = root.read("/run/media/mmcblk0p7/oscillograph/param.txt");
    EXPECT_NE(file.find("int_val:42;\n"), std::string::npos);
    EXPECT_NE(file.find("char_val:0b;\n"), std::string::npos);
    EXPECT_NE(file.find("uint_array:01000000"), std::string::npos);
}

} // namespace
