// Path and name helpers: display paths, file-type table, number texts and the list order.
#include "platform/local_time.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/time.h>

namespace {

struct StoragePath : testing::Test {
    osc::test::TempRoot root;
    std::string local = osc::sys_path(STORAGE_LOCAL_ROOT);
    std::string arb = osc::sys_path(STORAGE_ARB_ROOT);
};

TEST_F(StoragePath, DisplayAndRealPathsConvertBothWays) {
    struct {
        std::string real, display;
    } const both[] = {
        {local, "Local"},
        {local + "/wave/a.dat", "Local:/wave/a.dat"},
        {arb + "/sine.bsv", "arbdir:/sine.bsv"},
    };
    for (const auto& c : both) {
        EXPECT_EQ(real_path_to_display(c.real), c.display);
        EXPECT_EQ(display_path_to_real(c.display), c.real);
    }
    EXPECT_EQ(real_path_to_display("/tmp/x"), ":/tmp/x");
    EXPECT_EQ(real_path_to_display(""), "");
    EXPECT_EQ(real_path_to_display(local + "2/x"), ":/" + local.substr(1) + "2/x")
        << "a longer folder is no root";
    for (const char* bad :
         {"", "USB9:/x", "Localx:/wave", "Local:/../../etc/passwd", "Local:/wave/..", "arbdir:/a/../b"})
        EXPECT_EQ(display_path_to_real(bad), "") << bad;
}

TEST(StorageNames, TypesJoinsAndChecks) {
    EXPECT_EQ(get_file_suffix(0x20000), ".html");
    EXPECT_EQ(get_file_suffix(0x1000000), "");
    EXPECT_EQ(get_file_suffix(0), "");
    EXPECT_EQ(get_file_suffix_upper(0x100), ".set");
    EXPECT_EQ(join_path("/a", ""), "");
    EXPECT_EQ(join_path("/a/", "b"), "/a/b");
    EXPECT_EQ(join_path("/a", "b"), "/a/b");
    EXPECT_EQ(get_file_name("c:\\x\\y.txt"), "y.txt");
    EXPECT_EQ(get_dir_name("name"), "");
    EXPECT_EQ(get_parent_path("/top"), "");
    EXPECT_EQ(get_parent_path("/a/b"), "/a");
    struct {
        const char* name;
        bool legal;
    } const names[] = {{"a b", true}, {" ab", false}, {"a?b", false},
                       {"", false},   {"a|b", false}, {"wave_1", true}};
    for (const auto& n : names)
        EXPECT_EQ(is_legal_file_name(n.name), n.legal) << n.name;
    EXPECT_EQ(strip_index_suffix("a_1_2"), "a_1");
    EXPECT_TRUE(equals_ignore_case("WaVe", "wave"));
}

TEST(StorageNames, NumberTextsAndListOrder) {
    struct {
        const char *a, *b;
        int r;
    } const cmp[] = {{"007", "7", 0}, {"000", "0", 1}, {"12", "9", 1},
                     {"9", "10", -1}, {"1a", "2", 0},  {"35", "34", 1}};
    for (const auto& c : cmp)
        EXPECT_EQ(compareStringsAsNumbers(c.a, c.b), c.r) << c.a << " " << c.b;
    EXPECT_EQ(increment_number_text("129"), "130");
    EXPECT_EQ(increment_number_text("99"), "100");
    EXPECT_EQ(increment_number_text(""), "1");
    EXPECT_TRUE(natural_less("wave2.dat", "wave10.dat"));
    EXPECT_FALSE(natural_less("wave10.dat", "wave2.dat"));
    EXPECT_TRUE(natural_less("ab", "abc1")) << "shorter prefix first";
    EXPECT_FALSE(natural_less("a_1_20.csv", "a_120.csv"));
    EXPECT_FALSE(natural_less("a_120.csv", "a_1_20.csv")) << "a_1_20 has the number 120";
}

TEST_F(StoragePath, QueriesAndRemoval) {
    root.write("/d/sub/f.txt", "x");
    root.write("/d/empty.txt", "");
    const std::string d = root.host("/d");
    EXPECT_TRUE(is_directory(d));
    EXPECT_TRUE(is_empty_path(d + "/empty.txt"));
    EXPECT_FALSE(is_empty_path(d));
    EXPECT_FALSE(is_disk_full(d));
    EXPECT_EQ(get_file_time_text(d + "/missing"), "");
    EXPECT_EQ(get_file_time_text(d + "/empty.txt").size(), 19u);
    // The instrument's zone, not the host's: 8 hours east, 01:05 universal time is 09:05.
    std::filesystem::create_directories(root.host("/etc"));
    ASSERT_EQ(osc::link_zone(osc::zone_file_for_hours(8)), 0);
    const struct timeval times[2] = {{1709773500, 0}, {1709773500, 0}};
    ASSERT_EQ(::utimes((d + "/empty.txt").c_str(), times), 0);
    EXPECT_EQ(get_file_time_text(d + "/empty.txt"), "2024-03-07 09:05:00");
    EXPECT_FALSE(remove_path(d + "/missing"));
    EXPECT_TRUE(remove_path(d + "/empty.txt"));
    EXPECT_TRUE(remove_path(d));
    EXPECT_FALSE(root.exists("/d"));
}

} // namespace
