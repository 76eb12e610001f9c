// Setups as buffers through the RAM file system: the mount is released on every path, a buffer
// one byte short gets nothing, and a loaded setup reaches the running channel models.
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "tests/support/stand_ins.h"
#include "plugins/storage/storage_setup_transfer.h"
#include "data/sys_param/sys_param.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SetupTransfer : testing::Test {
    static void SetUpTestSuite() {
        set_y_links(&links);
        create_y_controller(); // the process's channel models, registered before the load
        sys_param_init();
    }
    void SetUp() override { osc::test::install_stand_ins(root); }
    std::string mounts() { return root.read("/sim-state/mounts"); }

    static inline YLinks links;
    osc::test::TempRoot root;
};

TEST_F(SetupTransfer, ExportedSetupComesBackAndClosesTheChannel) {
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    y->set_channel_active(1, false);
    ASSERT_FALSE(y->get_model(1)->get_active());

    std::vector<char> buf(64 * 1024);
    std::size_t n = Storage_SaveSetParamBuff(buf.data(), buf.size());
    ASSERT_GT(n, 0u);
    EXPECT_EQ(mounts(), "") << "unmounted after the read-back";
    EXPECT_EQ(Storage_SaveSetParamBuff(buf.data(), n - 1), 0u) << "one byte short";
    EXPECT_EQ(mounts(), "");

    y->set_channel_active(1, true);
    ASSERT_TRUE(y->get_model(1)->get_active());
    EXPECT_EQ(Storage_LoadSetParamBuff(buf.data(), static_cast<int>(n)), 0);
    EXPECT_FALSE(y->get_model(1)->get_active());
    EXPECT_EQ(mounts(), "");
}

TEST_F(SetupTransfer, RejectedBlockAnswersMinusOneAndUnmounts) {
    EXPECT_EQ(Storage_LoadSetParamBuff("", 0), -1);
    EXPECT_EQ(mounts(), "");
    EXPECT_EQ(Storage_LoadSetParamBuff(nullptr, -5), -1);

    // The export alone leaves the RAM file system mounted for its caller.
    EXPECT_EQ(Storage_SaveSetRamfs(), 0);
    EXPECT_NE(mounts().find(" ramfs maxsize=1000"), std::string::npos);
    system_printf("umount %s", osc::sys_path(kSetupRamfsDir).c_str());
    EXPECT_FALSE(root.exists(std::string(kSetupRamfsDir) + kSetupRamfsFile))
        << "a RAM file system keeps nothing";
}

} // namespace
