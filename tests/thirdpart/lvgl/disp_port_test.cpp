// The display port: default display, flushes into the UI plane, its shadow and HDMI.
#include <gtest/gtest.h>

#include <vector>

#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

namespace osc::test {
namespace {

class DispPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv_init();
        disp = lv_port_disp_init();
    }
    void TearDown() override {
        set_hdmi_sink(nullptr);
        lv_deinit();
    }
    lv_disp_t* disp = nullptr;
};

TEST_F(DispPortTest, PortIsTheDefaultFullScreenDisplay) {
    ASSERT_NE(disp, nullptr);
    EXPECT_EQ(lv_disp_get_default(), disp);
    EXPECT_EQ(lv_disp_get_hor_res(disp), 1024);
    EXPECT_EQ(lv_disp_get_ver_res(disp), 600);
    EXPECT_EQ(disp->driver->draw_buf->size, 1024u * 600);
    EXPECT_NE(disp->driver->draw_buf->buf2, nullptr);
    EXPECT_EQ(disp->driver->direct_mode, 0u);
    EXPECT_EQ(disp->driver->full_refresh, 0u);
    EXPECT_EQ(disp->driver->screen_transp, 1u);
}

TEST_F(DispPortTest, LabelScreenLandsInPlaneAndShadow) {
    lv_obj_t* scr = lv_disp_get_scr_act(disp);
    lv_obj_set_style_bg_opa(scr, LV_OPA_TRANSP, 0);
    lv_obj_t* box = lv_obj_create(scr);
    lv_obj_set_pos(box, 100, 50);
    lv_obj_set_size(box, 200, 60);
    lv_obj_set_style_bg_color(box, lv_color_hex(0x0000FF), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(box, 0, 0);
    lv_obj_set_style_radius(box, 0, 0);
    lv_obj_t* label = lv_label_create(box);
    lv_label_set_text(label, "Hello");
    lv_obj_set_style_text_color(label, lv_color_hex(0xFFFFFF), 0);

    std::vector<lv_area_t> hdmi_areas;
    set_hdmi_sink([&](const lv_area_t& a, const uint32_t*, int) { hdmi_areas.push_back(a); });
    lv_obj_invalidate(scr);
    lv_refr_now(disp);

    const uint32_t* plane = ui_plane_pixels();
    EXPECT_EQ(plane[60 * 1024 + 110] & 0xFFFFFF, 0x0000FFu) << "inside the box";
    EXPECT_EQ(plane[60 * 1024 + 110] >> 24, 0xFFu);
    EXPECT_EQ(plane[10 * 1024 + 10], 0u) << "nothing drawn stays transparent";
    int text_px = 0;
    for (int y = 50; y < 110; y++)
        for (int x = 100; x < 300; x++) {
            uint32_t p = plane[y * 1024 + x];
            if ((p & 0xFF0000) > 0x800000)
                text_px++;
        }
    EXPECT_GT(text_px, 20) << "the label's letters";
    EXPECT_EQ(std::vector<uint32_t>(plane, plane + 1024 * 600),
              std::vector<uint32_t>(ui_shadow_pixels(), ui_shadow_pixels() + 1024 * 600));
    EXPECT_FALSE(hdmi_areas.empty());
    EXPECT_EQ(disp->driver->draw_buf->flushing, 0) << "every flush reported finished";

    set_hdmi_sink(nullptr);
    lv_obj_set_x(box, 400);
    lv_refr_now(disp);
    EXPECT_EQ(disp->driver->draw_buf->flushing, 0) << "without HDMI as well";
    EXPECT_EQ(plane[60 * 1024 + 410] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(plane[60 * 1024 + 110], 0u);
}

} // namespace
} // namespace osc::test
