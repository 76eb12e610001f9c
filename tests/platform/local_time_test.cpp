// The instrument's time zone: the link below the runtime root, made without a moment where no
// zone is linked, and the local-time read that follows it instead of the host's zone.
#include "platform/local_time.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string date_z(const std::string& zone_file) {
    const std::string cmd = "TZ=" + zone_file + " date +%z";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[32];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string as_z(long gmtoff) {
    char buf[16];
    const long a = gmtoff < 0 ? -gmtoff : gmtoff;
    std::snprintf(buf, sizeof buf, "%c%02ld%02ld", gmtoff < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
    return buf;
}

struct ZoneCase {
    int hours;
    const char* file;
};

class ZoneLink : public ::testing::TestWithParam<ZoneCase> {
protected:
    osc::test::TempRoot root;
    void SetUp() override { std::filesystem::create_directories(root.host("/etc")); }
};

TEST_P(ZoneLink, LinksTheEtcZoneAndReadsItsOffset) {
    const ZoneCase& c = GetParam();
    const std::string target = osc::zone_file_for_hours(c.hours);
    EXPECT_EQ(target, std::string("/usr/share/zoneinfo/Etc/") + c.file);
    ASSERT_EQ(osc::link_zone(target), 0);
    EXPECT_EQ(osc::linked_zone(), target);
    EXPECT_TRUE(std::filesystem::is_symlink(root.host("/etc/localtime")));
    std::tm tm{};
    ASSERT_TRUE(osc::local_time(1709773500, &tm)); // 2024-03-07 01:05:00 UTC
    EXPECT_EQ(tm.tm_gmtoff, c.hours * 3600L);
    if (std::filesystem::exists(target))
        EXPECT_EQ(as_z(tm.tm_gmtoff), date_z(target));
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneLink,
                         ::testing::Values(ZoneCase{0, "UTC"}, ZoneCase{8, "GMT-8"}, ZoneCase{-5, "GMT+5"},
                                           ZoneCase{12, "GMT-12"}),
                         [](const auto& i) { return "hours_" + std::to_string(i.param.hours + 20); });

TEST(LocalTime, EightHoursEastIsNineOhFiveOnTheSeventh) {
    osc::test::TempRoot root;
    std::filesystem::create_directories(root.host("/etc"));
    ASSERT_EQ(osc::link_zone(osc::zone_file_for_hours(8)), 0);
    std::tm tm{};
    ASSERT_TRUE(osc::local_time(1709773500, &tm));
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 5);
    EXPECT_EQ(tm.tm_year + 1900, 2024);
    EXPECT_EQ(tm.tm_mon + 1, 3);
    EXPECT_EQ(tm.tm_mday, 7);
    ASSERT_EQ(osc::link_zone(osc::zone_file_for_hours(-5)), 0);
    ASSERT_TRUE(osc::local_time(1709773500, &tm));
    EXPECT_EQ(tm.tm_hour, 20);
    EXPECT_EQ(tm.tm_mday, 6);
}

TEST(LocalTime, AFailedLinkKeepsThePreviousZone) {
    osc::test::TempRoot root;
    std::filesystem::create_directories(root.host("/etc"));
    ASSERT_EQ(osc::link_zone(osc::zone_file_for_hours(8)), 0);
    // The temporary name is taken by a folder that cannot be removed: the new link fails.
    root.write("/etc/localtime.new/keep", "x");
    EXPECT_NE(osc::link_zone(osc::zone_file_for_hours(3)), 0);
    EXPECT_EQ(osc::linked_zone(), osc::zone_file_for_hours(8));
    std::tm tm{};
    ASSERT_TRUE(osc::local_time(0, &tm));
    EXPECT_EQ(tm.tm_gmtoff, 8 * 3600L);
}

TEST(LocalTime, NoLinkReadsUniversalTime) {
    osc::test::TempRoot root;
    std::tm tm{};
    ASSERT_TRUE(osc::local_time(1709773500, &tm));
    EXPECT_EQ(tm.tm_gmtoff, 0);
    EXPECT_EQ(tm.tm_hour, 1);
}

} // namespace
