// MATH_SET and the MATH1 tile on the memory display: a few pixels that show the window's title
// bar, the checked channel button's picture and the tile's frame in MATH1's colour, so that a
// layout or picture regression shows.
#include "plugins/math/MathControl.h"
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "ui/10_3_inch/math/kel_ch_state_math.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"

#include <cstdlib>

namespace {

using osc::test::MathUi;

class MathPixels : public MathUi {
protected:
    void TearDown() override {
        if (!kel_math_set::open_windows().empty())
            kel_math_set::toggle();
        MathUi::TearDown();
    }
    static lv_area_t area(kel_obj* o) {
        lv_area_t a{};
        lv_obj_update_layout(o->obj);
        lv_obj_get_coords(o->obj, &a);
        return a;
    }
    static uint32_t pixel(int x, int y) { return ui_plane_pixels()[y * kUiHorRes + x] & 0xFFFFFFu; }
    static bool near(uint32_t got, uint32_t want) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 8)
                return false;
        return true;
    }
};

TEST_F(MathPixels, TheWindowFrameTheCheckedButtonAndTheTileMaskShow) {
    mc->set_math_active_ch(4, true);
    y->get_model(4)->set_active(true, true);
    ASSERT_EQ(y->get_model(4)->get_colour() & 0xFFFFFFu, 0x960E4Bu);
    auto* tile = new kel_ch_state_math(gScreen(), 4);
    tile->set_pos(600, 500);
    kel_math_set::toggle();
    kel_math_set* w = kel_math_set::open_windows().front();
    deliver();
    lv_refr_now(lv_disp_get_default());

    const lv_area_t t = area(tile);
    EXPECT_TRUE(near(pixel(t.x1, (t.y1 + t.y2) / 2), 0x960E4B)) << std::hex << pixel(t.x1, (t.y1 + t.y2) / 2);
    EXPECT_TRUE(near(pixel((t.x1 + t.x2) / 2, t.y1 + 40), 0x25292F)) << std::hex << pixel((t.x1 + t.x2) / 2, t.y1 + 40);

    const lv_area_t title = area(w->get_title_bar());
    EXPECT_TRUE(near(pixel(title.x1 + 300, title.y1 + 6), 0x2C3038)) << std::hex << pixel(title.x1 + 300, title.y1 + 6);

    const lv_area_t on = area(w->get_channel_btns()->get_btn(0));
    const lv_area_t off = area(w->get_channel_btns()->get_btn(1));
    EXPECT_TRUE(near(pixel(on.x1 + 6, on.y1 + 6), 0x1565C0)) << std::hex << pixel(on.x1 + 6, on.y1 + 6);
    EXPECT_TRUE(near(pixel(off.x1 + 6, off.y1 + 6), 0x2C3038)) << std::hex << pixel(off.x1 + 6, off.y1 + 6);
}

} // namespace
