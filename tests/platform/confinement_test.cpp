#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "platform/command_runner.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using osc::test::TempRoot;

std::string slurp(const std::string& host) {
    std::ifstream in(host);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShellQuoting, EveryTextReachesTheProgramAsOneLiteralWord) {
    TempRoot root;
    const std::string texts[] = {"plain", "it's", "a b; c", "'", "''", "", "$(id) `id` \\ \"q\"", "x'; reboot; '"};
    for (const auto& t : texts) {
        std::string out;
        osc::CommandResult r = osc::run_shell("printf %s " + osc::shell_quoted(t), &out);
        EXPECT_FALSE(r.refused) << t;
        EXPECT_EQ(out, t);
    }
}

// A root whose name holds a quote, a semicolon and blanks: the start-up's command lines
// still pass the check and write where they name.
TEST(ShellQuoting, RootWithShellCharactersRunsItsCommands) {
    TempRoot base;
    const std::string odd = base.path() + "/it's; a root";
    fs::create_directories(odd + "/sys/class/pwm");
    osc::set_sys_root(odd);
    const std::string target = osc::sys_path("/sys/class/pwm/enable");
    std::string out;
    osc::CommandResult r = osc::run_shell("echo 1 > " + osc::shell_quoted(target), &out);
    EXPECT_FALSE(r.refused) << osc::check_shell_line("echo 1 > " + osc::shell_quoted(target));
    EXPECT_EQ(slurp(target), "1\n");
    fs::create_directories(odd + "/run/update/cfg");
    r = osc::run_shell("cp " + osc::shell_quoted(osc::sys_path("/run/update")) + " " +
                           osc::shell_quoted(osc::sys_path("/")) + " -rf",
                       &out);
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(fs::is_directory(odd + "/update/cfg"));
    EXPECT_FALSE(fs::exists(base.path() + "/it"));
}

class Confinement : public testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/osc-outside-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        outside = templ;
        fs::create_directories(root.host("/run/media/mmcblk0p7"));
        fs::create_directory_symlink(outside, root.host("/run/media/mmcblk0p7/run_param_test"));
    }
    void TearDown() override { fs::remove_all(outside); }
    TempRoot root;
    std::string outside;
};

TEST_F(Confinement, LinksAreFollowedAsOpeningWouldFollowThem) {
    fs::create_directories(root.host("/a/b"));
    fs::create_symlink("../a", root.host("/a/up"));
    fs::create_symlink(outside + "/gone", root.host("/dangling"));
    const std::string linked = root.host("/run/media/mmcblk0p7/run_param_test");
    struct Case {
        std::string path, resolved;
    } cases[] = {
        {root.host("/a/b/new"), root.host("/a/b/new")},
        {linked + "/cell", outside + "/cell"},
        {linked + "/x/../cell", outside + "/cell"},
        {root.host("/a/up/b"), root.host("/a/b")},
        {root.host("/dangling"), outside + "/gone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(osc::resolve_links(c.path), osc::resolve_links(c.resolved)) << c.path;
    EXPECT_TRUE(osc::path_inside_root(linked + "/cell"));  // by its name alone
    EXPECT_FALSE(osc::path_resolves_inside_root(linked + "/cell"));
    EXPECT_FALSE(osc::path_resolves_inside_root(root.host("/dangling")));
    EXPECT_TRUE(osc::path_resolves_inside_root(root.host("/a/up/b/c")));
}

TEST_F(Confinement, WritesThroughALinkOutOfTheRootAreRefusedAndLogged) {
    const std::string linked = root.host("/run/media/mmcblk0p7/run_param_test/cell");
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_file_atomic(linked, "x", 1), EACCES);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("write refused (path resolves outside the runtime root): " + linked), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(outside + "/cell"));
    EXPECT_FALSE(fs::exists(outside + "/cell.~new"));
    EXPECT_NE(root.read(osc::kCommandRefusalLog).find(linked), std::string::npos);

    // A shell redirection into the link is refused too; reading through it is not a write.
    testing::internal::CaptureStderr();
    std::string out;
    EXPECT_TRUE(osc::run_shell("echo x > " + osc::shell_quoted(linked), &out).refused);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(outside + "/cell"));
    EXPECT_TRUE(osc::check_shell_line("cat " + linked).empty());

    // Inside the root, and the host's harmless device files, stay writable.
    EXPECT_EQ(write_file_atomic(root.host("/run/media/mmcblk0p7/own"), "y", 1), 0);
    fs::create_directories(root.host("/dev"));
    fs::create_symlink("/dev/null", root.host("/dev/null"));
    EXPECT_TRUE(osc::write_allowed(root.host("/dev/null")));
}

// Removes through links: an entry whose folder lies outside the root (by a link on the way)
// is refused and stays; a link itself goes, never what it points to; the root's own entries go.
TEST_F(Confinement, RemovesThroughALinkOutOfTheRootAreRefused) {
    std::ofstream(outside + "/keep") << "outside";
    fs::create_directories(outside + "/tree/sub");
    std::ofstream(outside + "/tree/sub/f") << "outside";
    const std::string linked = root.host("/run/media/mmcblk0p7/run_param_test");
    fs::create_symlink(outside + "/keep", root.host("/file_link"));
    fs::create_directories(root.host("/own/sub"));
    std::ofstream(root.host("/own/sub/f")) << "inside";
    fs::create_directory_symlink(outside + "/tree", root.host("/own/tree_link"));
    struct Case {
        const char* name;
        std::string path;
        bool removed;
    } cases[] = {
        {"file through a linked folder", linked + "/keep", false},
        {"folder through a linked folder", linked + "/tree", false},
        {"inner entry through a linked folder", linked + "/tree/sub/f", false},
        {"the link itself", root.host("/file_link"), true},
        {"folder holding a link out", root.host("/own"), true},
        {"dot entry of a linked folder", linked + "/.", false},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases)
        EXPECT_EQ(osc::remove_checked(c.path), c.removed) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("remove refused (path resolves outside the runtime root): " + linked + "/keep"),
              std::string::npos) << err;
    EXPECT_EQ(slurp(outside + "/keep"), "outside");
    EXPECT_EQ(slurp(outside + "/tree/sub/f"), "outside");
    EXPECT_FALSE(fs::exists(root.host("/own")));
    EXPECT_FALSE(fs::is_symlink(root.host("/file_link")));
    EXPECT_TRUE(fs::is_symlink(linked)) << "the linked folder's link stays: only its entries were named";
}

// The refusal log is written like every other file: a log (or its folder) that is a link out
// of the root is not followed; the refusal still reaches standard error.
TEST_F(Confinement, RefusalLogThroughALinkIsNotFollowed) {
    const std::string log_dir = root.host("/var/log");
    struct Case {
        const char* name;
        std::function<void()> lay_out;
        std::string outside_file;
    } cases[] = {
        {"log a link", [&] { fs::create_directories(log_dir);
                             fs::create_symlink(outside + "/log_file", root.host(osc::kCommandRefusalLog)); },
         outside + "/log_file"},
        {"log folder a link", [&] { fs::create_directories(root.host("/var"));
                                    fs::create_directory_symlink(outside, log_dir); },
         outside + "/command_refusals.log"},
    };
    for (const auto& c : cases) {
        fs::remove_all(root.host("/var"));
        c.lay_out();
        testing::internal::CaptureStderr();
        osc::log_command_refusal("test", "reboot");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("command refused (test): reboot"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(c.outside_file)) << c.name;
    }
}

} // namespace
