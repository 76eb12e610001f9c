// The factory calibration window: opening and closing, the scale rows and status texts the
// calibration cells drive, the ADC window view and its statistics, the LVDS current and the
// FPGA test registers, drawn on the memory display.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/calibrate/Calibration.h"
#include "base/global_mutexes.h"
#include "tests/widgets/keyboard_fixture.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/factory/factory_wiring.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "base/named_lock.h"
#include "tests/support/test_hooks.h"

namespace osc::test {
namespace {

std::string text_of(kel_label* l) { return lv_label_get_text(l->obj); }
bool hidden(kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }
std::uint32_t colour_of(kel_label* l) {
    return lv_color_to32(lv_obj_get_style_text_color(l->obj, LV_PART_MAIN)) & 0xFFFFFF;
}

class FactoryCaliTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        calibration_init();
        cal = get_calibration();
        ASSERT_NE(cal, nullptr);
        cal->stop_calibration();
        FactoryCaliLinks& l = factory_cali_links();
        l = FactoryCaliLinks{};
        fakes.install(l.fpga_write, [this](std::uint16_t r, std::uint16_t v) { writes.emplace_back(r, v); });
        fakes.install(l.set_lvds_current, [this](int code) { lvds.push_back(code); });
    }
    void TearDown() override {
        if (kel_factory_cali::instance())
            kel_factory_cali::toggle();
        cycle();
        factory_cali_links() = FactoryCaliLinks{};
        KeyboardTest::TearDown();
    }
    void cycle() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "cycle");
        kel_obj::exeListUpdate();
        lv_refr_now(disp);
        obj_destroy_release();
    }
    kel_factory_cali* open() {
        kel_factory_cali* w = kel_factory_cali::toggle();
        cycle();
        return w;
    }
    void render(const char* name) {
        cycle();
        const std::string path = render_png(name);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
    }

    Calibration* cal = nullptr;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;
    std::vector<int> lvds;
    osc::test::TestHooks fakes;
};

TEST_F(FactoryCaliTest, ToggleOpensOnceAndClosingEndsTheCalibration) {
    kel_factory_cali* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kel_factory_cali::instance(), w);
    EXPECT_EQ(cal->get_cal_all_state(), 0x3FFEu) << "all 13 rows still to calibrate";
    render("factory_cali.png");
    lv_area_t a{};
    lv_obj_get_coords(w->obj, &a);
    EXPECT_EQ(a.x2 - a.x1 + 1, 800);
    EXPECT_EQ(a.y2 - a.y1 + 1, 600);

    cal->request_factory_gain_cali(1);
    EXPECT_EQ(kel_factory_cali::toggle(), nullptr);
    cycle();
    EXPECT_EQ(kel_factory_cali::instance(), nullptr);
    EXPECT_EQ(cal->get_calibration_mode(), 0) << "closing ends the calibration in progress";
    EXPECT_NE(open(), nullptr) << "a closed window opens again";
}

TEST_F(FactoryCaliTest, ScaleRowsFollowTheCalibrationCells) {
    cal->set_cal_yscale(3, false);
    kel_factory_cali* w = open();
    for (int i = 0; i < kel_factory_cali::kRows; ++i)
        EXPECT_EQ(text_of(w->rows[i]).substr(text_of(w->rows[i]).size() - 1), "x") << i;
    EXPECT_EQ(text_of(w->rows[3]), "10mV   x");
    EXPECT_EQ(colour_of(w->rows[3]), 0xFF0000u) << "the pending row being calibrated";
    EXPECT_EQ(colour_of(w->rows[2]), 0xFFFFFFu);
    cal->set_cal_ch(2, true);
    cycle();
    EXPECT_EQ(text_of(w->channel_label), "Channel3");

    cal->set_cal_all_state(0x3FFE & ~(1u << 4), true);
    cycle();
    EXPECT_EQ(text_of(w->rows[3]), "10mV   √");
    EXPECT_EQ(colour_of(w->rows[3]), 0x00FF00u) << "done";
    render("factory_cali_rows.png");
}

TEST(FactoryCaliStatus, TextsByTypeAndState) {
    struct Case {
        int type, state;
        const char* text;
    };
    const Case cases[] = {
        {2, 0, "等待测量信号"},       {2, 1, "校正完成，请切换信号"}, {2, 2, "校正中。。。"},
        {0, 3, "校正完成，请切换通道"}, {2, 5, "校正出错"},             {3, 0, "请输入50Ω 400mv\n 300M正弦波信号!"},
        {3, 1, "校正中。。。。"},     {3, 2, "校正出错"},             {4, 0, "请输入g50Ω 1.2v\n 300M正弦波信号!"},
        {4, 3, "校正完成"},           {4, 5, "校正出错"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(kel_factory_cali::status_text(c.type, c.state), c.text) << c.type << "/" << c.state;
}

TEST_F(FactoryCaliTest, StatusLabelFollowsTheStateCell) {
    cal->stop_calibration();
    kel_factory_cali* w = open();
    EXPECT_EQ(text_of(w->status_label), "等待校正");
    cal->set_cal_state(1, true);
    cycle();
    EXPECT_EQ(text_of(w->status_label), "校正完成，请切换信号");
    EXPECT_EQ(colour_of(w->status_label), 0xFF0000u);
}

TEST_F(FactoryCaliTest, LvdsCurrentClampsAndRegisterToggles) {
    kel_factory_cali* w = open();
    w->on_lvds_current_changed(true);
    EXPECT_EQ(w->lvds_code(), 0);
    for (int i = 0; i < 9; ++i)
        w->on_lvds_current_changed(false);
    EXPECT_EQ(w->lvds_code(), 7);
    EXPECT_EQ(lvds.front(), 0);
    EXPECT_EQ(lvds.back(), 7);
    EXPECT_STREQ(w->lvds_box->get_text(), "7");

    const std::uint8_t first = kel_factory_cali::reg_302_next();
    lv_event_send(w->reg_302_btn->obj, LV_EVENT_CLICKED, nullptr);
    lv_event_send(w->reg_302_btn->obj, LV_EVENT_CLICKED, nullptr);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::make_pair(std::uint16_t{0x302}, std::uint16_t{first}));
    EXPECT_EQ(writes[1].second, first ? 0 : 1);
    EXPECT_EQ(text_of(w->reg_302_btn->get_label()), first ? "reg_302_0" : "reg_302_1");

    writes.clear();
    lv_event_send(w->reg_300_btn->obj, LV_EVENT_CLICKED, nullptr);
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> pulse = {{0x300, 0}, {0x300, 1}};
    EXPECT_EQ(writes, pulse);
}

TEST_F(FactoryCaliTest, AdcWindowViewTableAndStatistics) {
    kel_factory_cali* w = open();
    fakes.install(factory_cali_links().scan_window, [](std::int16_t v[12][32], int pos[12]) {
        for (int r = 0; r < 12; ++r) {
            for (int i = 0; i < 32; ++i)
                v[r][i] = static_cast<std::int16_t>(i < 2 ? -1 : i);
            pos[r] = r == 11 ? 40 : 3;
        }
        return true;
    });
    int errors = 0;
    fakes.install(factory_cali_links().scan_stats, [&errors](int* c0, int* e0, int* c1, int* e1) {
        *c0 = 0, *e0 = 0, *c1 = 0, *e1 = errors;
    });
    fakes.install(factory_cali_links().board_temperature, [] { return 41.5f; });

    w->toggle_adc_window();
    EXPECT_TRUE(hidden(w->status_label));
    EXPECT_TRUE(hidden(w->rows[0]));
    EXPECT_EQ(text_of(w->table[0][0]), "x x 2 ");
    EXPECT_EQ(text_of(w->table[0][1]), "3 ");
    EXPECT_EQ(text_of(w->table[11][1]), "") << "a position outside 0..31 puts every value first";
    EXPECT_EQ(text_of(w->temp_label), "Temp: 41.50");
    EXPECT_EQ(text_of(w->stats_labels[0]), "ADC0 :\nCnt = 0\nErr = 0\ndefect rate = 0.000%");
    errors = 5;
    w->refresh_adc_window();
    EXPECT_EQ(text_of(w->stats_labels[1]), "ADC1 :\nCnt = 0\nErr = 5\ndefect rate = 0.000%")
        << "errors without scans are no rate";
    render("factory_cali_adc.png");

    w->toggle_adc_window();
    EXPECT_FALSE(hidden(w->status_label));
    EXPECT_EQ(text_of(w->table[5][2]), "x ");
    EXPECT_EQ(text_of(w->stats_labels[1]), "x ");
    EXPECT_EQ(text_of(w->temp_label), "");
    EXPECT_FALSE(factory_cali_links().set_scan_test_stop) << "no scan test to stop on this model";
}

TEST_F(FactoryCaliTest, RemoteFactoryDisablesTheLocalActions) {
    fakes.install(factory_cali_links().remote_factory, [] { return true; });
    kel_factory_cali* w = open();
    EXPECT_NE(w->amp_btns[2]->disabled_overlay, nullptr);
    EXPECT_NE(w->save_btn->disabled_overlay, nullptr);
    EXPECT_NE(w->delay_btns[1]->disabled_overlay, nullptr);
    EXPECT_EQ(w->reg_302_btn->disabled_overlay, nullptr);
}

TEST_F(FactoryCaliTest, GeneratorCalibrationFilePanel) {
    kel_factory_cali* w = open();
    EXPECT_EQ(text_of(w->awg_text), "未找到文件");
    EXPECT_TRUE(hidden(w->awg_panel));
    kel_factory_cali::toggle();
    cycle();
    root.write(kel_factory_cali::kAwgCalFile, "ch1 gain 1.02\nch2 gain 0.98\n");
    w = open();
    EXPECT_EQ(text_of(w->awg_text), "ch1 gain 1.02\nch2 gain 0.98\n");
    lv_event_send(w->awg_btns[0]->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_FALSE(hidden(w->awg_panel));
    lv_event_send(w->awg_btns[1]->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(hidden(w->awg_panel));
    std::remove(root.host(kel_factory_cali::kAwgCalFile).c_str());
}

// The service key sequence and the factory requests open and close the one window.
TEST_F(FactoryCaliTest, OpenersShareTheOneWindow) {
    connect_factory_cali();
    UtilityLinks& u = utility_links();
    ASSERT_TRUE(u.toggle_factory_window && u.factory_window_open);
    u.toggle_factory_window();
    cycle();
    EXPECT_TRUE(u.factory_window_open());
    get_main_screen_parts().factory.toggle_factory_cali();
    cycle();
    EXPECT_FALSE(u.factory_window_open());
    EXPECT_EQ(kel_factory_cali::instance(), nullptr);
    u = UtilityLinks{};
    get_main_screen_parts().factory = factory_screen_parts{};
}

} // namespace
} // namespace osc::test
