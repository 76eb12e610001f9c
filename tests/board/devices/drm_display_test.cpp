#include "board/devices/DrmDisplays.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "tests/support/stand_ins.h"
#include "toolkit/tk_mem_disp.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(DrmGeometry, PlanesScaleToTheMode) {
    struct Case {
        std::uint32_t W, H;
        PlaneRect wave, ui, ui_src;
    } cases[] = {
        {1024, 600, {10, 80, 1000, 424}, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
        {1920, 1080, {18, 144, 1875, 763}, {0, 0, 3600, 1944}, {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        PlaneGeometry g = plane_geometry(c.W, c.H);
        EXPECT_EQ(std::vector<std::uint32_t>({g.wave_crtc.x, g.wave_crtc.y, g.wave_crtc.w, g.wave_crtc.h}),
                  std::vector<std::uint32_t>({c.wave.x, c.wave.y, c.wave.w, c.wave.h}));
        EXPECT_EQ(std::vector<std::uint32_t>({g.ui_crtc.x, g.ui_crtc.y, g.ui_crtc.w, g.ui_crtc.h}),
                  std::vector<std::uint32_t>({c.ui.x, c.ui.y, c.ui.w, c.ui.h}));
        EXPECT_EQ(g.ui_src.w, c.ui_src.w);
        EXPECT_EQ(g.ui_src.h, c.ui_src.h);
    }
}

struct DrmFixture : testing::Test {
    osc::test::TempRoot root;
    int redraws = 0;
    DrmDisplays& d = DrmDisplays::instance();
    void SetUp() override {
        osc::test::install_stand_ins(root);
        DrmDisplays::port() = {[this] { ++redraws; }, [](unsigned) {}};
        d.init();
    }
    void TearDown() override {
        d.shutdown();
        DrmDisplays::port() = {};
    }
};

TEST(DrmBootPicture, NewPlanesStartWithTheLogo) {
    osc::test::TempRoot root;
    root.write("/run/media/mmcblk0p7/oscillograph/picture_suc/.keep", "");
    std::vector<lv_color_t> logo(1024 * 600);
    for (auto& p : logo)
        p.full = 0xff0000ffu;
    ASSERT_TRUE(osc::toolkit::write_png(root.host("/run/media/mmcblk0p7/oscillograph/picture_suc/big_logo_7inch.png"),
                                        logo.data(), 1024, 600));
    DrmDisplays& d = DrmDisplays::instance();
    d.init();
    std::uint32_t first, last, wave;
    std::memcpy(&first, d.get_ui_buffer(), 4);
    std::memcpy(&last, d.get_ui_buffer() + (1024 * 600 - 1) * 4, 4);
    std::memcpy(&wave, d.get_wave_buffer(), 4);
    EXPECT_EQ(first, 0xff0000ffu);
    EXPECT_EQ(last, 0xff0000ffu);
    EXPECT_EQ(wave, 0u);  // the wave plane is cleared; the logo is too large for it anyway
    d.shutdown();
}

TEST_F(DrmFixture, HdmiComesAndGoesWithItsStatusFile) {
    ASSERT_NE(d.get_wave_buffer(), nullptr);
    ASSERT_NE(d.get_ui_buffer(), nullptr);
    EXPECT_EQ(d.get_hdmi_wave_buffer(), nullptr);
    root.write("/sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    d.hdmi_hotplug();
    EXPECT_TRUE(d.has_hdmi());
    EXPECT_NE(d.get_hdmi_wave_buffer(), nullptr);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(hdmi_modeset_command(1920, 1080), "modetest -M rockchip  -s  154@71:1920x1080 &");
    EXPECT_EQ(root.read("/sim-state/killall.log"), "killall -9 modetest\n");
    d.hdmi_hotplug();  // still connected: nothing more
    EXPECT_EQ(redraws, 1);
    root.write("/sys/class/drm/card0-HDMI-A-1/status", "disconnected\n");
    d.hdmi_hotplug();
    EXPECT_FALSE(d.has_hdmi());
    root.write("/sys/class/drm/card0-HDMI-A-1/status", "connected");
    d.hdmi_hotplug();
    EXPECT_TRUE(d.has_hdmi());
    std::remove(root.host("/sys/class/drm/card0-HDMI-A-1/status").c_str());
    d.hdmi_hotplug();
    EXPECT_FALSE(d.has_hdmi());
}

TEST_F(DrmFixture, FlushIsClippedToASmallerModeAndReachesThePanel) {
    root.write("/sim-state/hdmi_mode", "800x480");
    root.write("/sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    d.hdmi_hotplug();
    ASSERT_TRUE(d.has_hdmi());
    std::vector<lv_color_t> px(1024 * 600);
    for (auto& p : px)
        p.full = 0xff123456u;
    lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    lv_area_t a{0, 0, 1023, 599};
    ctrl_disp_flush(&drv, &a, px.data());  // overran the 800 x 480 buffer before the clip
    std::uint32_t v;
    std::memcpy(&v, d.get_ui_buffer() + (599 * 1024 + 1023) * 4, 4);
    EXPECT_EQ(v, 0xff123456u);
    std::string png = root.host("/shot.png");
    ASSERT_TRUE(d.write_screenshot(png.c_str()));
    if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
        std::string cmd = "pngcheck '" + png + "' | grep -q '1024x600'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
}

} // namespace
