#include <filesystem>
#include <string>
#include <vector>

#include "plugins/fan/FanControl.h"
#include "data/lvgl_interface/kel_label.h"
#include "plugins/fan/kel_temp_control.h"
#include "ui/10_3_inch/fan/kel_temp_over_tip.h"
#include "ui/10_3_inch/fan/kel_temper_fan_set.h"
#include "ui/10_3_inch/fan/kel_temper_state.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "tests/widgets/window_fixture.h"

namespace {

class FanWindowTest : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        kel_temp_control::instance().reset_for_test();
        kel_temp_control::port() = OverTempPort{};
        kel_temp_control::port().spawn = [this](std::function<void()>) { ++countdowns; };
        kel_temper_fan_set::reset_for_test();
        kel_temper_fan_set::port() = FanSamplePort{};
        kel_temper_fan_set::port().spawn = [this](std::function<void()>) { ++samplers; };
        kel_temper_fan_set::port().read_temp = [this](int ch, float* t) {
            *t = temps[ch];
            return readable[ch];
        };
    }
    void TearDown() override {
        kel_temper_fan_set::reset_for_test();
        kel_temp_control::port() = OverTempPort{};
        kel_temper_fan_set::port() = FanSamplePort{};
        FanValues& f = fan_values();
        f.fan_target_temp = 53.0f;
        f.fan_kp = 2400.0f;
        f.fan_ki = 30.0f;
        f.fan_kd = 900.0f;
        f.fan_duty = 5000.0f;
        WindowTest::TearDown();
    }
    static bool hidden(kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }
    int countdowns = 0;
    int samplers = 0;
    float temps[5] = {};
    bool readable[5] = {true, true, true, true, true};
};

template <class W> W* find_window() {
    for (kel_window* w : window_vec())
        if (auto* t = dynamic_cast<W*>(w))
            return t;
    return nullptr;
}

TEST_F(FanWindowTest, IconClearsAStaleMarkOpensTheNoticeAndFollowsTheCell) {
    auto& k = kel_temp_control::instance();
    k.cell()->set(true, false); // the previous run ended in an over-temperature power-off
    auto* icon = new kel_temper_state(gScreen());
    EXPECT_FALSE(k.get_over_temp());
    EXPECT_EQ(countdowns, 0);
    EXPECT_TRUE(hidden(icon));

    auto* tip = find_window<kel_temp_over_tip>();
    ASSERT_NE(tip, nullptr);
    lv_obj_update_layout(tip->obj);
    EXPECT_EQ(lv_obj_get_width(tip->obj), 560);
    EXPECT_EQ(lv_obj_get_height(tip->obj), 240);
    EXPECT_EQ(lv_obj_get_width(tip->get_text_label()->obj), 520);
    EXPECT_NE(std::string(lv_label_get_text(tip->get_text_label()->obj)).find("over temperature"), std::string::npos);
    EXPECT_EQ(std::string(lv_label_get_text(tip->get_title_label()->obj)), "");

    k.set_over_temp(true, true);
    kel_obj::exeListUpdate();
    EXPECT_FALSE(hidden(icon));
    EXPECT_EQ(countdowns, 1);
    k.set_over_temp(false, true);
    kel_obj::exeListUpdate();
    EXPECT_TRUE(hidden(icon));
    tip->close();
    icon->close();
}

TEST_F(FanWindowTest, NoNoticeWithoutAStaleMark) {
    auto* icon = new kel_temper_state(gScreen());
    EXPECT_EQ(find_window<kel_temp_over_tip>(), nullptr);
    EXPECT_TRUE(hidden(icon));
    icon->close();
}

TEST_F(FanWindowTest, OneTuningWindowAndEditsReachTheController) {
    auto* w = kel_temper_fan_set::open();
    EXPECT_EQ(kel_temper_fan_set::open(), w);
    EXPECT_EQ(kel_temper_fan_set::open_windows().size(), 1u);
    EXPECT_EQ(samplers, 1);
    lv_obj_update_layout(w->obj);
    EXPECT_EQ(lv_obj_get_width(w->obj), 840);
    EXPECT_EQ(lv_obj_get_width(w->get_chart()), 720);
    EXPECT_EQ(lv_obj_get_height(w->get_chart()), 400);
    EXPECT_EQ(w->target_line_y(), 170); // 53 C
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Kp), "2400.0");

    struct Edit {
        kel_temper_fan_set::Box box;
        const char* text;
        bool taken;
        float Kp, target;
    };
    const Edit edits[] = {
        {kel_temper_fan_set::TarTemper, "60", true, 2400.0f, 60.0f},
        {kel_temper_fan_set::Kp, "1800.5", true, 1800.5f, 60.0f},
        {kel_temper_fan_set::Kp, "", false, 1800.5f, 60.0f},
        {kel_temper_fan_set::TarTemper, "4x", false, 1800.5f, 60.0f},
        {kel_temper_fan_set::CurrOut, "9", false, 1800.5f, 60.0f},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(w->enter_box(e.box, e.text), e.taken);
        EXPECT_FLOAT_EQ(fan_values().fan_kp.load(), e.Kp);
        EXPECT_FLOAT_EQ(fan_values().fan_target_temp.load(), e.target);
    }
    EXPECT_EQ(w->target_line_y(), 100);

    // A closed window leaves the list; the next one builds anew without a second sampler.
    w->on_close();
    w->close();
    EXPECT_TRUE(kel_temper_fan_set::open_windows().empty());
    auto* w2 = kel_temper_fan_set::open();
    EXPECT_NE(w2, nullptr);
    EXPECT_EQ(samplers, 1);
    w2->close();
}

TEST_F(FanWindowTest, SamplesDrawTheCurveAndTheSensorBoxes) {
    auto* w = kel_temper_fan_set::open();
    for (int ch = 0; ch < 5; ch++)
        temps[ch] = 50.0f + (float)ch; // mean of 1..4 is 52.5
    fan_values().fan_duty = 73310.0f;
    kel_temper_fan_set::sample_once();
    ASSERT_EQ(w->get_points().size(), 1u);
    EXPECT_EQ(w->get_points()[0].x, 1);
    EXPECT_EQ(w->get_points()[0].y, 175); // 700 - 525.5 + 1, truncated
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Loc), "50.0");
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Ch12), "51.0");
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Adc3), "52.0");
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Adc1), "53.0");
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Ch34), "54.0");
    EXPECT_EQ(w->box_text(kel_temper_fan_set::CurrOut), "73310.0");

    // An unread sensor does not drag the curve towards 0 C; none read adds no point.
    readable[1] = false;
    kel_temper_fan_set::sample_once();
    ASSERT_EQ(w->get_points().size(), 2u);
    EXPECT_EQ(w->get_points()[1].x, 2);
    EXPECT_EQ(w->get_points()[1].y, 170); // mean 53: 700 - 530.5 + 1
    EXPECT_EQ(w->box_text(kel_temper_fan_set::Ch12), "0.0");
    for (bool& r : readable)
        r = false;
    kel_temper_fan_set::sample_once();
    EXPECT_EQ(w->get_points().size(), 2u);

    lv_obj_invalidate(lv_disp_get_scr_act(disp));
    lv_refr_now(disp);
    std::vector<uint32_t> frame(ui_plane_pixels(), ui_plane_pixels() + 1024 * 600);
    ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), "/fan_tuning.png"), 0);
    EXPECT_EQ(std::system(("pngcheck -q " + root.host("/fan_tuning.png") + " >/dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_TEST_SCREEN"))
        std::filesystem::copy_file(root.host("/fan_tuning.png"), keep, std::filesystem::copy_options::overwrite_existing);
    w->close();
}

} // namespace
