// File-system operations: durable writes with every failure step, copies to a free name,
// index naming, case-blind existence, types and listings.
#include "plugins/storage/kel_file_system.h"
#include "platform/mono_clock.h"
#include "platform/local_time.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

struct Fs : testing::Test {
    osc::test::TempRoot root;
    std::string dir;
    void SetUp() override {
        root.write("/s/.keep", "");
        dir = root.host("/s");
    }
    void TearDown() override { FileSystem::io_hooks() = {}; }
    void touch(const std::string& name) { root.write("/s/" + name, "x"); }
};

// A medium that fills up at the n-th write step (0: never) or at fsync, or refuses writes.
int g_fail_at = 0;
int g_calls = 0;
int g_errno = ENOSPC;
ssize_t failing_write(int fd, const void* p, std::size_t n) {
    if (++g_calls == g_fail_at) {
        errno = g_errno;
        return -1;
    }
    return ::write(fd, p, n);
}
int failing_fsync(int) {
    errno = g_errno;
    return -1;
}

TEST_F(Fs, WriteDataToFileReportsEveryFailingStepAndLeavesNoPartialFile) {
    std::string big(3 * FileSystem::kWriteChunk, 'a');
    const std::string f = dir + "/w.dat";
    EXPECT_EQ(FileSystem::WriteDataToFile(dir, big.data(), big.size(), false), -1) << "a folder";
    EXPECT_EQ(FileSystem::WriteDataToFile(f, big.data(), big.size(), false), 0);
    EXPECT_EQ(root.read("/s/w.dat").size(), big.size());

    struct Case {
        const char* step;
        int fail_at;
        bool fsync;
        int err, result;
    } const cases[] = {
        {"first write", 1, false, ENOSPC, 2},
        {"middle write", 2, false, ENOSPC, 2},
        {"fsync", 0, true, ENOSPC, 2},
        {"not permitted", 2, false, EPERM, -1},
    };
    root.write("/s/w.dat", "old");
    for (const auto& c : cases) {
        g_fail_at = c.fail_at;
        g_calls = 0;
        g_errno = c.err;
        FileSystem::io_hooks() = {failing_write, c.fsync ? failing_fsync : nullptr};
        EXPECT_EQ(FileSystem::WriteDataToFile(f, big.data(), big.size(), true), c.result) << c.step;
        // The append failed: the name keeps its old content whole, and no temporary file stays.
        EXPECT_EQ(root.read("/s/w.dat"), "old") << c.step;
        EXPECT_FALSE(root.exists("/s/w.dat.~new")) << c.step;
    }
    FileSystem::io_hooks() = {};
    EXPECT_EQ(FileSystem::WriteDataToFile(f, "+new", 4, true), 0);
    EXPECT_EQ(root.read("/s/w.dat"), "old+new") << "an append keeps the old content before the new";
    FileSystem::io_hooks() = {};
}

TEST_F(Fs, CopyGoesToAFreeNameAndReportsErrorsAsNegativeNumbers) {
    touch("a.txt");
    touch("a_1.txt");
    root.write("/src.txt", "payload");
    EXPECT_EQ(FileSystem::copy_file(root.host("/src.txt"), dir + "/a.txt"), 0);
    EXPECT_EQ(root.read("/s/a_2.txt"), "payload");
    EXPECT_EQ(FileSystem::copy_file(root.host("/missing"), dir + "/b.txt"), 1);
    EXPECT_FALSE(root.exists("/s/b.txt"));

    root.write("/tree/x/y.txt", "deep");
    EXPECT_EQ(FileSystem::copy_file(root.host("/tree"), dir + "/tree"), 0);
    EXPECT_EQ(root.read("/s/tree/x/y.txt"), "deep");

    FileSystem::io_hooks() = {failing_write, nullptr};
    g_calls = 0;
    g_fail_at = 1;
    g_errno = EPERM;
    EXPECT_EQ(FileSystem::copy_file(root.host("/src.txt"), dir + "/c.txt"), -EPERM)
        << "not read as a missing source";
    g_calls = 0;
    g_errno = ENOENT;
    EXPECT_EQ(FileSystem::copy_file(root.host("/src.txt"), dir + "/d.txt"), -ENOENT)
        << "not read as a full medium";
    g_calls = 0;
    g_errno = ENOSPC;
    EXPECT_EQ(FileSystem::copy_file(root.host("/src.txt"), dir + "/e.txt"), 2);
    EXPECT_FALSE(root.exists("/s/e.txt"));
}

TEST_F(Fs, IndexNamesFollowTheHighestIndexOfTheBase) {
    struct Case {
        std::vector<std::string> present;
        const char* expected;
        const char* name = "wave.dat";
    } const cases[] = {
        {{}, "wave.dat"},
        {{"wave.dat"}, "wave_1.dat"},
        {{"wave.dat", "wave_9.dat"}, "wave_10.dat"},
        {{"WAVE_5.dat"}, "wave_6.dat"},
        {{"wave_5.DAT"}, "wave.dat"},
        {{"wave_x.dat"}, "wave.dat"},
        {{"wave_010.dat", "wave_9.dat"}, "wave_011.dat"},
        // A name of its own is kept while no file of its series is present; files of
        // another series that only share the text before an underscore do not count.
        {{"w_1.set"}, "w_5.set", "w_5.set"},
        {{"my_1.set", "my.set"}, "my_wave.set", "my_wave.set"},
        {{"w_1.set", "w_5.set"}, "w_5_1.set", "w_5.set"},
        {{"w_1.set", "w_5.set", "w_5_1.set", "W_5_7.set"}, "w_5_8.set", "w_5.set"},
        {{"wave.dat", "wave_3.dat"}, "wave_3_1.dat", "wave_3.dat"},
        {{"wave_3.dat", "wave_3_x.dat"}, "wave_3_1.dat", "wave_3.dat"},
    };
    for (const auto& c : cases) {
        FileSystem::remove_all_files(dir);
        for (const auto& p : c.present)
            touch(p);
        const std::string got = FileSystem::append_index_to_file_name(dir, c.name);
        EXPECT_EQ(got, c.expected) << c.name << " " << testing::PrintToString(c.present);
        EXPECT_FALSE(FileSystem::dir_contains_name(dir, got) || root.exists("/s/" + got)) << got << " is present";
    }
    EXPECT_EQ(FileSystem::append_index_to_file_name(dir + "/missing", "wave.dat"), "wave_1.dat");
    EXPECT_EQ(FileSystem::append_time_to_file_name("a.csv").size(),
              std::string("a_20231208_120005.csv").size());
}

// The time added to a name is the instrument's clock in the instrument's zone.
TEST_F(Fs, TimeInANameIsTheInstrumentsLocalTime) {
    std::filesystem::create_directories(root.host("/etc"));
    ASSERT_EQ(osc::link_zone(osc::zone_file_for_hours(8)), 0);
    osc::set_wall_time(1709773500);  // 2024-03-07 01:05:00 universal time
    EXPECT_EQ(FileSystem::append_time_to_file_name("a.csv").substr(0, 15), "a_20240307_0905");
    osc::set_wall_time(std::time(nullptr));
}

// Listings sort on the file names: the digits of the folder (a card partition, a numbered
// folder) have no say in the order.
TEST_F(Fs, DirectoryListingsSortOnTheNamesNotTheFolder) {
    root.write("/s/dir7/b1.dat", "x");
    root.write("/s/dir7/a2.dat", "x");
    root.write("/s/dir7/wave10.dat", "x");
    root.write("/s/dir7/wave2.dat", "x");
    const std::string d = dir + "/dir7";
    EXPECT_EQ(FileSystem::list_dir_files(d),
              (std::vector<std::string>{d + "/a2.dat", d + "/b1.dat", d + "/wave2.dat", d + "/wave10.dat"}));
}

TEST_F(Fs, ExistenceTypesKindsAndListings) {
    touch("wave.dat");
    EXPECT_TRUE(FileSystem::file_exists(dir + "/Wave.dat"));
    EXPECT_FALSE(FileSystem::dir_contains_name(dir, "wave.dat")) << "a byte-identical name is no case match";
    EXPECT_EQ(FileSystem::get_path_kind(dir + "/none.dat"), 3);
    EXPECT_EQ(FileSystem::get_path_kind(dir + "/no/none.dat"), 0);
    EXPECT_EQ(FileSystem::get_path_kind(dir), 1);
    struct {
        const char* path;
        std::int32_t type;
    } const types[] = {{"photo.PNG", 0x1},
                       {"setup.SET", FILE_TYPE_UNKNOWN},
                       {"setup.set", 0x100},
                       {"noext", FILE_TYPE_UNKNOWN}};
    for (const auto& t : types)
        EXPECT_EQ(FileSystem::get_file_type(t.path), t.type) << t.path;

    // The temporary file of a write in progress (or one a kill left) is no file of the user's.
    for (const char* n : {"wave10.csv", "wave2.csv", "a.dat", "b.dat", "wave3.csv.~new", "c.dat.~new"})
        touch(n);
    root.write("/s/folder/x", "");
    std::vector<FileEntry> all;
    ASSERT_TRUE(FileSystem::load_file_list(dir, all, FILE_TYPE_ALL, 0xFFFFFFFF));
    std::vector<std::string> names;
    for (auto& e : all)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{".keep", "a.dat", "b.dat", "folder", "wave2.csv", "wave10.csv",
                                               "wave.dat"}));
    std::vector<FileEntry> dats;
    ASSERT_TRUE(FileSystem::load_file_list(dir, dats, 0x10, 2));
    EXPECT_EQ(dats.size(), 2u) << "at most the maximum count";
    FileNameList csv;
    ASSERT_TRUE(FileSystem::list_files_by_type(dir, csv, 0x20));
    EXPECT_EQ(csv.names, (std::vector<std::string>{"wave2.csv", "wave10.csv"}));
    EXPECT_EQ(FileSystem::count_sub_dirs(dir), 1);
    root.write("/s/k.bin", std::string(2048, 'k'));
    EXPECT_EQ(FileSystem::get_file_size_text(dir + "/k.bin"), "2.048KB");
    EXPECT_EQ(FileSystem::get_file_size_text(dir), "");
    EXPECT_TRUE(FileSystem::compare_names_by_tokens("a2", "a10"));
    EXPECT_FALSE(FileSystem::compare_names_by_tokens("a10", "a2"));
    EXPECT_TRUE(FileSystem::remove_all_files(dir));
    EXPECT_TRUE(FileSystem::file_exists(dir));
    EXPECT_FALSE(FileSystem::remove_all_files(dir + "/gone"));
}

// Every deleter of the storage goes through the checked remove: with the storage folder itself,
// or one of its folders, a link out of the root, clearing the storage (:SYSTem:CLEar), emptying
// a folder, removing a file and renaming leave the outside files alone.
TEST(StorageLinks, DeletersLeaveFilesOutsideTheRoot) {
    namespace fs = std::filesystem;
    osc::test::TempRoot root;
    osc::test::TempRoot outside_root;  // a second temporary folder, not the runtime root
    const std::string outside = outside_root.path();
    osc::set_sys_root(root.path());
    const std::string storage = osc::sys_path(STORAGE_LOCAL_ROOT);
    bool whole_storage_link = false;
    struct Case {
        const char* name;
        std::function<void()> remove;
    } cases[] = {
        {"clear the storage (storage folder a link)", [&] { EXPECT_EQ(clear_local_storage(), !whole_storage_link); }},
        {"empty the folder", [&] { FileSystem::remove_all_files(storage + "/setting"); }},
        {"remove a file", [&] { remove_path(storage + "/setting/victim.set"); }},
        {"remove a regular file", [&] { remove_regular_file(storage + "/setting/victim.set"); }},
        {"remove a folder", [&] { remove_directory_tree(storage + "/setting"); }},
        {"rename away", [&] { FileSystem::rename_file(storage + "/setting/victim.set", root.host("/moved.set")); }},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        for (bool whole_storage : {true, false}) {
            // The clear says whether anything stayed: what a link out of the root holds does.
            whole_storage_link = whole_storage;
            fs::remove_all(fs::path(storage).parent_path());
            fs::create_directories(outside + "/setting");
            std::ofstream(outside + "/setting/victim.set") << "outside";
            fs::create_directories(fs::path(storage).parent_path());
            if (whole_storage) {
                fs::create_directory_symlink(outside, storage);
            } else {
                fs::create_directories(storage);
                fs::create_directory_symlink(outside + "/setting", storage + "/setting");
            }
            c.remove();
            EXPECT_TRUE(fs::exists(outside + "/setting/victim.set")) << c.name << (whole_storage ? "" : " (setting a link)");
        }
    }
    testing::internal::GetCapturedStderr();
    // Inside the root the same calls remove what they name.
    fs::remove_all(fs::path(storage).parent_path());
    root.write(std::string(STORAGE_LOCAL_ROOT) + "/setting/a.set", "x");
    root.write(std::string(STORAGE_LOCAL_ROOT) + "/other/b.set", "x");
    EXPECT_TRUE(clear_local_storage());
    EXPECT_FALSE(fs::exists(storage + "/setting/a.set"));
    EXPECT_FALSE(fs::exists(storage + "/other"));
    EXPECT_TRUE(fs::is_directory(storage + "/setting"));
}

} // namespace
