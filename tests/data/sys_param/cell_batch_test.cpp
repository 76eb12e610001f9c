// Settings changed together in a store batch: stored all or none, whatever mix of file and
// EEPROM cells one command changes.
#include "tests/data/sys_param/eeprom_fixture.h"
#include "base/store_failures.h"

#include <filesystem>
#include <string>

namespace {

class CellBatchTest : public EepromTest {
protected:
    // A directory in the place of the file's new copy makes every write of the file fail, as a
    // full partition does.
    void block(const std::string& name) {
        std::filesystem::create_directories(root.host(std::string(PARAM_FILE_DIR) + name + ".~new"));
    }
    void unblock(const std::string& name) {
        std::filesystem::remove(root.host(std::string(PARAM_FILE_DIR) + name + ".~new"));
    }
    bool has_new_copy(const std::string& name) const {
        return root.exists(std::string(PARAM_FILE_DIR) + name + ".~new");
    }
};

// A channel's scale (an EEPROM cell) and the trigger levels that follow it (file cells): one
// level its file cannot keep takes the whole command back, the scale too, and nothing of it is
// stored; with the medium taking them the same changes are all stored at the batch's end.
TEST_F(CellBatchTest, OneCellItsMediumCannotKeepTakesTheWholeBatchBack) {
    signed char scale = 0;
    int level = 0, other = 0;
    auto* scale_cell = keep(newDataCellIO<signed char>(CELL_STORE_EEPROM, "scale", &scale, 7, -1, 20, nullptr));
    auto* level_cell = keep(newDataCellIO<int>(CELL_STORE_FILE, "level", &level, 0, -1000, 1000, nullptr));
    auto* other_cell = keep(newDataCellIO<int>(CELL_STORE_FILE, "other", &other, 0, -1000, 1000, nullptr));
    root.write(std::string(PARAM_FILE_DIR) + "level", "level:100;\n");
    root.write(std::string(PARAM_FILE_DIR) + "other", "other:5;\n");
    sys_param_init();
    const auto scale_bytes = eeprom_bytes(scale_cell->eeprom_addr(), 1);
    ASSERT_EQ(scale, 7);
    ASSERT_EQ(level, 100);

    block("other");
    const std::uint64_t failures = osc::store_failures_here();
    testing::internal::CaptureStdout();
    {
        osc::store_batch batch;
        EXPECT_TRUE(scale_cell->set(9, false));
        EXPECT_TRUE(level_cell->set(200, false));
        EXPECT_EQ(scale, 9) << "in force while the command runs";
        EXPECT_EQ(level, 200);
        EXPECT_FALSE(other_cell->set(6, false));
        EXPECT_TRUE(osc::store_batch::failed());
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(osc::store_failures_here(), failures + 1);
    EXPECT_EQ(scale, 7) << "the scale goes back with the level it could not keep";
    EXPECT_EQ(level, 100);
    EXPECT_EQ(other, 5);
    EXPECT_EQ(eeprom_bytes(scale_cell->eeprom_addr(), 1), scale_bytes) << "nothing of it stored";
    EXPECT_EQ(cell_file("level"), "level:100;\n");
    EXPECT_EQ(cell_file("other"), "other:5;\n");
    EXPECT_FALSE(has_new_copy("level"));

    unblock("other");
    {
        osc::store_batch batch;
        EXPECT_TRUE(scale_cell->set(9, false));
        EXPECT_TRUE(level_cell->set(200, false));
        EXPECT_TRUE(other_cell->set(6, false));
        EXPECT_EQ(cell_file("level"), "level:100;\n") << "stored only when the batch ends";
    }
    EXPECT_EQ(osc::store_failures_here(), failures + 1);
    EXPECT_EQ(scale, 9);
    EXPECT_EQ(eeprom_bytes(scale_cell->eeprom_addr(), 1), std::vector<std::uint8_t>{9});
    EXPECT_EQ(cell_file("level"), "level:200;\n");
    EXPECT_EQ(cell_file("other"), "other:6;\n");
    for (const char* name : {"level", "other"})
        EXPECT_FALSE(has_new_copy(name)) << name;
    // What the batch stored counts as stored: the same value again writes nothing.
    const int transfers = sim_i2c().eeprom().transfers();
    EXPECT_TRUE(scale_cell->set(9, false));
    EXPECT_EQ(sim_i2c().eeprom().transfers(), transfers);
}

// The forms of a change inside a batch (a value set twice, set and set back, the buffer form, an
// inner batch) and what the batch leaves once it commits or fails.
TEST_F(CellBatchTest, EveryFormOfChangeFollowsTheBatch) {
    int a = 0, blocker = 0;
    char text[8] = {};
    auto* a_cell = keep(newDataCellIO<int>(CELL_STORE_FILE, "a", &a, 0, -1000, 1000, nullptr));
    auto* t_cell = keep(newDataCellArray<char>(CELL_STORE_FILE, "t", sizeof text, text, nullptr, nullptr));
    auto* b_cell = keep(newDataCellIO<int>(CELL_STORE_FILE, "blocker", &blocker, 0, -1000, 1000, nullptr));
    sys_param_init();
    struct Case {
        const char* what;
        bool fail;  // the blocked cell changes too
        int first, last;
        int after;
    } cases[] = {
        {"set twice, committed: the last value stored", false, 2, 3, 3},
        {"set and set back, committed: the value before stands", false, 2, 1, 1},
        {"set twice, failed: the value before the batch", true, 2, 3, 1},
        {"set and set back, failed", true, 2, 1, 1},
    };
    for (const auto& k : cases) {
        char empty[8] = {};
        ASSERT_TRUE(a_cell->set(1, false));
        ASSERT_TRUE(t_cell->set(empty, sizeof empty, false));
        const std::string t_file = cell_file("t");
        if (k.fail)
            block("blocker");
        testing::internal::CaptureStdout();
        {
            osc::store_batch outer;
            {
                osc::store_batch inner;
                a_cell->set(k.first, false);
                char in[] = "xy";
                t_cell->set(in, sizeof in, false);
            }
            EXPECT_EQ(cell_file("a"), "a:1;\n") << "an inner batch settles nothing: " << k.what;
            a_cell->set(k.last, false);
            if (k.fail)
                b_cell->set(9, false);
        }
        testing::internal::GetCapturedStdout();
        unblock("blocker");
        EXPECT_EQ(a, k.after) << k.what;
        EXPECT_EQ(cell_file("a"), "a:" + std::to_string(k.after) + ";\n") << k.what;
        EXPECT_STREQ(text, k.fail ? "" : "xy") << k.what;
        EXPECT_EQ(cell_file("t") == t_file, k.fail) << k.what;
        EXPECT_EQ(blocker, 0) << k.what;
        for (const char* name : {"a", "t", "blocker"})
            EXPECT_FALSE(has_new_copy(name)) << k.what << ": " << name;
    }
}

} // namespace
