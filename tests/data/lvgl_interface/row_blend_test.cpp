// The renderer's semi-transparent image rows go through the instrument's constant-opacity
// blend once the UI start-up installed it: whole groups of 8 rounded, the rest truncated, and
// the image's alpha byte kept.
#include <gtest/gtest.h>

#include <vector>

#include "runtime_utils/pixel_blend.h"
#include "tests/data/lvgl_interface/ui_fixture.h"
#include "data/lvgl_interface/ui_startup.h"

namespace osc::test {
namespace {

class RowBlendTest : public UiTest {
protected:
    void TearDown() override {
        tk_draw_set_img_row_blend(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(RowBlendTest, ImageRowsOfPartialOpacityUseTheConstantBlend) {
    install_pixel_blend();
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x808080), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    constexpr int kW = 21; // two groups of 8 and 5 left over
    std::vector<uint32_t> px(kW);
    for (int i = 0; i < kW; i++)
        px[i] = 0x7F000000u | (uint32_t)(i * 12) << 16 | 0x00FF00u | (uint32_t)(255 - i * 10);
    lv_img_dsc_t dsc{};
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
    dsc.header.w = kW;
    dsc.header.h = 1;
    dsc.data_size = kW * 4;
    dsc.data = reinterpret_cast<const uint8_t*>(px.data());
    lv_obj_t* img = lv_img_create(scr);
    lv_img_set_src(img, &dsc);
    lv_obj_set_pos(img, 100, 50);
    lv_obj_add_flag(img, LV_OBJ_FLAG_HIDDEN);
    lv_refr_now(nullptr);
    std::vector<uint32_t> before(ui_shadow_pixels() + 50 * 1024 + 100, ui_shadow_pixels() + 50 * 1024 + 100 + kW);
    lv_obj_clear_flag(img, LV_OBJ_FLAG_HIDDEN);
    lv_obj_set_style_img_opa(img, 100, 0);
    lv_refr_now(nullptr);
    std::vector<uint32_t> want(kW);
    blend_const_alpha(reinterpret_cast<const uint8_t*>(before.data()), reinterpret_cast<const uint8_t*>(px.data()),
                      reinterpret_cast<uint8_t*>(want.data()), kW, 100, BLEND_OUT_32);
    const uint32_t* got = ui_shadow_pixels() + 50 * 1024 + 100;
    for (int i = 0; i < kW; i++)
        EXPECT_EQ(got[i], want[i]) << "pixel " << i;
}

} // namespace
} // namespace osc::test
