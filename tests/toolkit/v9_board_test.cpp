// The display and input drivers on the simulated board: the display device under the
// runtime root, the touch panel and the mouse event nodes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/sim/panel/SimInputApi.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"
#include "toolkit/tk_mem_disp.h"

namespace osc::test {
namespace {

class BoardDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        root_.write("/dev/dri/card0", "");
    }
    void TearDown() override {
        lv_deinit();
        osc::sim::stop_sim_panel();
    }
    // Reads every device as its timer would, with the tick moved on.
    void pass(int n = 3) {
        for (int i = 0; i < n; i++) {
            lv_tick_inc(50);
            lv_timer_handler();
        }
    }
    TempRoot root_;
};

TEST_F(BoardDriverTest, DisplayOnTheDeviceFillsTheUiPlaneAndAMissingDeviceFailsCleanly) {
    lv_display_t* missing = lv_linux_drm_create();
    lv_linux_drm_set_file(missing, "/dev/dri/card7", -1);
    std::vector<uint32_t> px;
    EXPECT_FALSE(lv_linux_drm_read_plane(missing, px, nullptr, nullptr));
    lv_refr_now(missing); // draws nowhere, without harm

    lv_display_t* disp = lv_linux_drm_create();
    lv_disp_set_default(disp);
    lv_linux_drm_set_file(disp, "/dev/dri/card0", -1);
    lv_obj_t* scr = lv_display_get_screen_active(disp);
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x203040), 0);
    lv_obj_t* btn = lv_button_create(scr);
    lv_obj_set_size(btn, 100, 50);
    lv_obj_set_pos(btn, 10, 10);
    lv_refr_now(disp);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(lv_linux_drm_read_plane(disp, px, &w, &h));
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 600u);
    EXPECT_EQ(lv_disp_get_hor_res(disp), 1024);
    EXPECT_EQ(px[500 * 1024 + 900], 0xFF203040u);
    EXPECT_NE(px[30 * 1024 + 50], 0xFF203040u);

    std::vector<lv_color_t> c(px.size());
    for (size_t i = 0; i < px.size(); i++)
        c[i].full = px[i];
    std::string png = root_.host("/screen.png");
    ASSERT_TRUE(osc::toolkit::write_png(png, c.data(), (lv_coord_t)w, (lv_coord_t)h));
    EXPECT_EQ(std::system(("pngcheck -q " + png).c_str()), 0);
}

int g_clicks = 0;

TEST_F(BoardDriverTest, ATapOnTheSimulatedTouchPanelClicksAButton) {
    ASSERT_TRUE(osc::sim::start_sim_panel());
    lv_display_t* disp = lv_linux_drm_create();
    lv_linux_drm_set_file(disp, "/dev/dri/card0", -1);
    EXPECT_EQ(lv_libinput_find_dev(LV_LIBINPUT_CAPABILITY_POINTER, true), nullptr) << "no mouse yet";
    char* touch = lv_libinput_find_dev(LV_LIBINPUT_CAPABILITY_TOUCH, true);
    ASSERT_NE(touch, nullptr);
    EXPECT_STREQ(touch, "/dev/input/event1");
    lv_indev_t* indev = lv_libinput_create(LV_INDEV_TYPE_POINTER, touch);
    ASSERT_NE(indev, nullptr);
    lv_indev_set_display(indev, disp);

    g_clicks = 0;
    lv_obj_t* btn = lv_button_create(lv_display_get_screen_active(disp));
    lv_obj_set_size(btn, 120, 60);
    lv_obj_set_pos(btn, 400, 300);
    lv_obj_add_event_cb(btn, [](lv_event_t*) { g_clicks++; }, LV_EVENT_CLICKED, nullptr);
    pass();
    // Down and up land between two reads: the tap is still seen.
    ASSERT_TRUE(osc::sim::touch_down(450, 320));
    ASSERT_TRUE(osc::sim::touch_up());
    pass();
    EXPECT_EQ(g_clicks, 1);
    ASSERT_TRUE(osc::sim::touch_down(10, 10));
    ASSERT_TRUE(osc::sim::touch_up());
    pass();
    EXPECT_EQ(g_clicks, 1);
}

struct Discovered {
    int rel = 0, abs = 0, key = 0;
    lv_obj_t* cursor = nullptr;
    lv_display_t* disp = nullptr;
};

TEST_F(BoardDriverTest, AMouseFoundByDiscoveryGetsTheCursorWhichGoesWithTheDevice) {
    ASSERT_TRUE(osc::sim::start_sim_panel());
    lv_display_t* disp = lv_linux_drm_create();
    lv_linux_drm_set_file(disp, "/dev/dri/card0", -1);
    Discovered d;
    d.disp = disp;
    ASSERT_TRUE(lv_evdev_discovery_start(
        [](lv_indev_t* indev, lv_evdev_type_t type, void* user) {
            auto* d = (Discovered*)user;
            lv_indev_set_display(indev, d->disp);
            if (type == LV_EVDEV_TYPE_ABS)
                d->abs++;
            else if (type == LV_EVDEV_TYPE_KEY)
                d->key++;
            if (type != LV_EVDEV_TYPE_REL)
                return;
            d->rel++;
            d->cursor = lv_image_create(lv_display_get_screen_active(d->disp));
            lv_indev_set_cursor(indev, d->cursor);
            lv_indev_add_event_cb(
                indev,
                [](lv_event_t* e) {
                    auto* cursor = (lv_obj_t*)lv_event_get_user_data(e);
                    if (!lv_is_deinit_in_progress())
                        lv_obj_delete(cursor);
                },
                LV_EVENT_DELETE, d->cursor);
        },
        &d));
    pass();
    EXPECT_EQ(d.abs, 1) << "the touch panel";
    EXPECT_EQ(d.key, 0) << "the buzzer is no input";
    EXPECT_EQ(d.rel, 0);

    ASSERT_TRUE(osc::sim::plug_mouse(true));
    lv_evdev_discovery_scan();
    ASSERT_EQ(d.rel, 1);
    ASSERT_TRUE(lv_obj_is_valid(d.cursor));
    ASSERT_TRUE(osc::sim::mouse_move(30, 40));
    pass();
    EXPECT_EQ(lv_obj_get_x(d.cursor), 30);
    EXPECT_EQ(lv_obj_get_y(d.cursor), 40);

    ASSERT_TRUE(osc::sim::plug_mouse(false));
    lv_evdev_discovery_scan();
    EXPECT_FALSE(lv_obj_is_valid(d.cursor));
    pass();
    EXPECT_EQ(d.rel, 1);
    EXPECT_TRUE(lv_evdev_discovery_stop());
}

} // namespace
} // namespace osc::test
