#include "platform/command_policy.h"
#include "board/channel/kernel_module.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using osc::test::TempRoot;

TEST(SplitString, PiecesBetweenDelimiters) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a..b", {"a", "", "b"}},
        {"a.b.", {"a", "b"}},
        {"", {}},
        {".a", {"", "a"}},
        {"xdma.ko", {"xdma", "ko"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_string(c.text, '.'), c.pieces) << c.text;
    EXPECT_EQ(module_base_name("xdma.ko"), "xdma");
}

class KernelModule : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        root.write(kDir + std::string("/xdma.ko"), "module");
        root.write(kDir + std::string("/xdma_extra.ko"), "module");
    }
    std::string loaded() const { return root.read("/sim-state/modules"); }
    static constexpr const char* kDir = "/run/media/mmcblk0p7/oscillograph/driver";
    TempRoot root;
};

TEST_F(KernelModule, LoadUnloadAndTheirResultCodes) {
    EXPECT_EQ(module_unload("xdma.ko"), kModuleNotLoaded);  // rmmod not even run
    EXPECT_FALSE(root.exists("/sim-state/modules") && loaded().find("xdma") != std::string::npos);

    EXPECT_EQ(module_load(kDir, "xdma.ko", "interrupt_mode=0"), kModuleOk);
    EXPECT_TRUE(module_is_loaded("xdma.ko"));
    // Loading again unloads first, so the new parameters apply.
    EXPECT_EQ(module_load(kDir, "xdma.ko", "interrupt_mode=1 poll=2"), kModuleOk);
    EXPECT_NE(loaded().find("xdma 6 interrupt_mode=1 poll=2"), std::string::npos) << loaded();

    EXPECT_EQ(module_load("", "xdma.ko", ""), kModuleNoDirectory);
    EXPECT_EQ(module_load(kDir, "", ""), kModuleNoName);
    EXPECT_EQ(module_unload(""), kModuleNoName);
    EXPECT_EQ(module_load(kDir, "missing.ko", ""), kModuleFileMissing);
    EXPECT_EQ(module_unload("xdma.ko"), kModuleOk);
    EXPECT_FALSE(module_is_loaded("xdma.ko"));
}

TEST_F(KernelModule, LoadedTestComparesWholeNames) {
    EXPECT_EQ(module_load(kDir, "xdma_extra.ko", ""), kModuleOk);
    EXPECT_FALSE(module_is_loaded("xdma.ko"));
    EXPECT_TRUE(module_is_loaded("xdma_extra.ko"));
}

TEST_F(KernelModule, FailingToolsGiveFailureCodes) {
    // A tool that fails with a message of its own on standard error.
    osc::test::add_stand_in(root, "insmod", "echo 'insmod: ERROR: could not insert module: Invalid parameters' >&2; exit 1");
    EXPECT_EQ(module_load(kDir, "xdma.ko", "bad=1"), kModuleCommandFailed);
    // Names and parameters are never shell syntax.
    EXPECT_EQ(module_load(kDir, "xdma.ko; reboot", ""), kModuleCommandFailed);
    EXPECT_FALSE(root.exists("/sim-state/power.log"));
    // A module path outside the root is refused: nothing runs.
    EXPECT_EQ(module_load("/../../etc", "x.ko", ""), kModuleCommandFailed);
}

TEST_F(KernelModule, ModuleInfo) {
    std::string out;
    EXPECT_EQ(module_info(kDir, "xdma.ko", out), kModuleOk);
    EXPECT_NE(out.find("filename:"), std::string::npos);
    std::string none;
    EXPECT_EQ(module_info(kDir, "missing.ko", none), kModuleCommandFailed);
    EXPECT_NE(none.find("not found"), std::string::npos);
}

} // namespace
