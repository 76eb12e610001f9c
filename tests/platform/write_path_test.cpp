#include "platform/atomic_file.h"
#include "platform/write_table.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using osc::test::TempRoot;

TEST(WritePath, TheNameHoldsTheOldFileUntilTheWholeNewOneIsCommitted) {
    TempRoot root;
    root.write("/d/a.csv", "old");
    {
        osc::StagedFile out(root.host("/d/a.csv"));
        ASSERT_TRUE(out);
        std::fputs("half of the new", out.file());
        std::fflush(out.file());
        EXPECT_EQ(root.read("/d/a.csv"), "old") << "written beside the name, not over it";
        EXPECT_TRUE(root.exists("/d/a.csv.~new"));
    }  // given up: a cancel, an error, an early return
    EXPECT_EQ(root.read("/d/a.csv"), "old");
    EXPECT_FALSE(root.exists("/d/a.csv.~new"));

    osc::StagedFile out(root.host("/d/a.csv"));
    std::fputs("new", out.file());
    EXPECT_EQ(out.commit(), 0);
    EXPECT_EQ(root.read("/d/a.csv"), "new");
    EXPECT_FALSE(root.exists("/d/a.csv.~new"));

    std::filesystem::create_directories(root.host("/d/folder"));
    osc::StagedFile over_folder(root.host("/d/folder"));
    EXPECT_FALSE(over_folder);
    EXPECT_EQ(over_folder.error(), EISDIR);
}

TEST(WritePath, ADeviceIsWrittenInPlaceAndALinkStaysALink) {
    TempRoot root;
    // A full medium as the tests make it: the device says so, and stays the device.
    osc::StagedFile full("/dev/full");
    ASSERT_TRUE(full);
    std::fputs("more than fits", full.file());
    EXPECT_EQ(full.commit(), ENOSPC);
    EXPECT_EQ(write_file_atomic("/dev/full", "x", 1), ENOSPC);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_FALSE(std::filesystem::exists("/dev/full.~new"));

    root.write("/d/real.ini", "old");
    std::filesystem::create_symlink(root.host("/d/real.ini"), root.host("/d/shown.ini"));
    EXPECT_EQ(write_file_atomic(root.host("/d/shown.ini"), "new", 3), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(root.host("/d/shown.ini")));
    EXPECT_EQ(root.read("/d/real.ini"), "new");
}

TEST(WritePath, ACopyWithoutItsSourceLeavesTheTargetAsItWas) {
    TempRoot root;
    root.write("/w/frpc.ini", "[common]\nuser = mine\n");
    EXPECT_EQ(osc::copy_file_atomic(root.host("/w/missing.ini"), root.host("/w/frpc.ini")), ENOENT);
    EXPECT_EQ(root.read("/w/frpc.ini"), "[common]\nuser = mine\n");
    root.write("/w/default.ini", "[common]\n");
    EXPECT_EQ(osc::copy_file_atomic(root.host("/w/default.ini"), root.host("/w/frpc.ini")), 0);
    EXPECT_EQ(root.read("/w/frpc.ini"), "[common]\n");
    EXPECT_FALSE(root.exists("/w/frpc.ini.~new"));
}

TEST(WritePath, AStartRemovesOnlyTheTemporaryFilesAKillLeft) {
    TempRoot root;
    root.write("/p/a.png.~new", "torn");
    root.write("/p/sub/b.set.~new", "torn");
    root.write("/p/a.png", "kept");
    root.write("/p/notes.~new.txt", "kept");
    root.write("/outside/c.csv.~new", "kept");
    std::filesystem::create_symlink(root.host("/outside"), root.host("/p/link"));
    EXPECT_EQ(osc::remove_staged_files(root.host("/p")), 2);
    EXPECT_FALSE(root.exists("/p/a.png.~new"));
    EXPECT_FALSE(root.exists("/p/sub/b.set.~new"));
    EXPECT_TRUE(root.exists("/p/a.png"));
    EXPECT_TRUE(root.exists("/p/notes.~new.txt"));
    EXPECT_TRUE(root.exists("/outside/c.csv.~new")) << "a link is not followed";

    root.write("/p/sub/d.dat.~new", "torn");
    EXPECT_EQ(osc::remove_staged_files(root.host("/p"), false), 0) << "the folder alone";
    EXPECT_TRUE(root.exists("/p/sub/d.dat.~new"));
}

TEST(WritePath, OnlyTheTablesAppendedKindsOpenAFileForAppending) {
    TempRoot root;
    root.write("/log.txt", "one\n");
    std::FILE* f = osc::open_appended("console log", root.host("/log.txt"));
    ASSERT_NE(f, nullptr);
    std::fputs("two\n", f);
    std::fclose(f);
    EXPECT_EQ(root.read("/log.txt"), "one\ntwo\n");
    EXPECT_EQ(osc::open_appended("wave_csv", root.host("/x.csv")), nullptr) << "a replaced kind";
    EXPECT_EQ(osc::open_appended("no such writer", root.host("/y.txt")), nullptr);
    EXPECT_FALSE(root.exists("/x.csv"));
    EXPECT_FALSE(root.exists("/y.txt"));
}

} // namespace
