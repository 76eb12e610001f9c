// A screen of image buttons, a disabled widget and formatted values, drawn through the display
// port with the generated pictures and written as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_widget.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

TEST(TestScreen, ButtonsDisabledWidgetAndValuesRenderToPng) {
    TempRoot root;
    ASSERT_EQ(std::system((std::string(OSC_PICTURE_GEN) + " " +
                           root.host("/run/media/mmcblk0p7/oscillograph/picture_suc"))
                              .c_str()),
              0);
    std::filesystem::path font = root.host(kSystemFontFile);
    std::filesystem::create_directories(font.parent_path());
    std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);

    lv_init();
    lv_disp_t* disp = lv_port_disp_init();
    register_custom_events();
    gScreen_reset_for_test();
    lv_obj_set_style_bg_color(lv_disp_get_scr_act(disp), lv_color_hex(0x101418), 0);
    lv_obj_set_style_bg_opa(lv_disp_get_scr_act(disp), LV_OPA_COVER, 0);

    auto* off = new kel_btn(gScreen());
    off->set_pos(40, 40);
    auto* on = new kel_btn(gScreen(), kel_img_set{"/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_on.png",
                                                  "", ""},
                           kel_img_set{kSwitchOff, kSwitchOffHold, kSwitchOffHover}, true);
    on->set_pos(120, 40);
    on->set_checked(true);

    auto* box = new kel_widget(gScreen());
    box->set_pos(40, 120);
    box->set_size(300, 80);
    auto* inner = new kel_btn(box);
    inner->set_pos(10, 10);
    auto* caption = new kel_label(box, 16, "Disabled");
    caption->set_pos(90, 15);
    box->set_disabled(true);

    const struct {
        double v;
        short unit, mult;
    } values[] = {{1.5e-3, 0, 4}, {2.5e6, 0, 4}, {-12.25, 0, 4}};
    int y = 240;
    for (auto& v : values) {
        Assistant a;
        a.set_value(v.v, v.unit, v.mult);
        a.auto_multiple(3);
        char buf[64];
        ASSERT_TRUE(a.LogicValueToStr(buf, sizeof buf, 3, 6, true));
        auto* l = new kel_label(gScreen(), 20, buf);
        l->set_pos(40, (int16_t)y);
        y += 30;
    }
    lv_obj_invalidate(lv_disp_get_scr_act(disp));
    lv_refr_now(disp);

    const uint32_t* plane = ui_plane_pixels();
    EXPECT_EQ(plane[55 * 1024 + 130] & 0xFFFFFF, 0x1E88E5u) << "the checked switch shows its 'on' picture";
    EXPECT_NE(plane[55 * 1024 + 90] & 0xFFFFFF, 0x1E88E5u);
    std::vector<uint32_t> frame(plane, plane + 1024 * 600);
    ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), "/screen.png"), 0);
    EXPECT_EQ(std::system(("pngcheck -q " + root.host("/screen.png") + " >/dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_TEST_SCREEN"))
        std::filesystem::copy_file(root.host("/screen.png"), keep, std::filesystem::copy_options::overwrite_existing);

    lv_deinit();
    obj_destroy_release();
    gScreen_reset_for_test();
    kasv_font_manager::instance().reset_for_test();
}

} // namespace
} // namespace osc::test
