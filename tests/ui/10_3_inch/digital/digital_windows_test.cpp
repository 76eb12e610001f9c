// The DIGITAL_SET window and its pages, and the digital channel indicator, on the memory
// display over the process's logic-analyzer controller (its cells back at their defaults for
// every test).
#include "board/channel/BRISKA_FPGA.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "core/hardware/hw_interface.h"
#include "tests/widgets/keyboard_fixture.h"
#include "ui/10_3_inch/digital/kel_ch_digital.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/digital/kel_digital_basic_set.h"
#include "ui/10_3_inch/digital/kel_digital_bus_set.h"
#include "ui/10_3_inch/digital/kel_digital_group_set.h"
#include "ui/10_3_inch/digital/kel_digital_label_set.h"
#include "ui/10_3_inch/digital/kel_digital_set.h"
#include "ui/10_3_inch/digital/kel_digital_threshold_set.h"
#include "widgets/kel_drop_btn_spinbox_title.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_label_edit.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "data/sys_param/sys_param.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr int L = 0;

class DigitalWindows : public osc::test::KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        la = get_logic_analyzer_control();
        la->set_links(LaLinks{});
        load_default_all(false);
        kel_digital_label_set::custom_labels().entries.clear();
    }
    void TearDown() override {
        if (kel_digital_set::is_open())
            kel_digital_set::new_del_instance(nullptr);
        obj_destroy_release();
        KeyboardTest::TearDown();
    }
    void only(std::initializer_list<int> channels) {
        for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
            la->set_channel_active(L, ch, false, false);
        for (int ch : channels)
            la->set_channel_active(L, ch, true, false);
    }
    template <class P>
    P* open_page(int tab) {
        kel_digital_set* w = kel_digital_set::instance() ? kel_digital_set::instance()
                                                         : kel_digital_set::new_del_instance(gScreen());
        if (!w)
            return nullptr;
        w->show_page(tab);
        return dynamic_cast<P*>(w->page);
    }
    static int button_y(kel_matrix_btns* m, const char* text) {
        for (uint8_t i = 0; i < m->get_count(); ++i)
            if (const char* t = m->get_btn_text(i); t && std::strcmp(t, text) == 0)
                return m->get_btn(i)->get_y();
        return -1;
    }
    static void changed(kel_obj* o) { lv_event_send(o->obj, LV_EVENT_VALUE_CHANGED, nullptr); }
    // Taps matrix button b: its check flips and the matrix tells.
    void press(kel_matrix_btns* m, int b) { tap_obj(m->get_btn((uint8_t)b)); }

    Logic_Analyzer_Control* la = nullptr;
};

TEST_F(DigitalWindows, NinthChannelGivesUpTheLargeWaveAndEightOfferItAgain) {
    only({0, 1, 2, 3, 4, 5, 6, 7});
    la->set_wave_size(L, 2, false);
    auto* p = open_page<kel_digital_basic_set>(kel_digital_set::basic);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->wave_large_enabled);
    press(p->channel_matrix, 11);  // button 11 is D8
    EXPECT_EQ(la->get_channel_active(L, 8), 1);
    EXPECT_EQ(la->get_wave_size(L), 1);
    p->refresh_matrix();
    EXPECT_FALSE(p->wave_large_enabled);
    press(p->channel_matrix, 11);
    p->refresh_matrix();
    EXPECT_TRUE(p->wave_large_enabled);
    EXPECT_EQ(la->get_wave_size(L), 1) << "offering the item again changes no size";
}

TEST_F(DigitalWindows, PresetOffClearsTheByteSwitchAndEmptyGroups) {
    only({0, 1, 2, 3, 9});
    la->set_l8_active_flag(L, true, false);
    la->set_group_active(L, 0, true, false);
    la->set_group_active(L, 2, true, false);
    auto* p = open_page<kel_digital_basic_set>(kel_digital_set::basic);
    ASSERT_NE(p, nullptr);
    p->apply_preset(1);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(la->get_channel_active(L, ch), 0) << ch;
    EXPECT_FALSE(p->l8_switch->is_checked());
    EXPECT_TRUE(p->h8_switch->is_checked());
    EXPECT_FALSE(p->groups[0]->is_checked()) << "group 1 lost every active member";
    EXPECT_TRUE(p->groups[2]->is_checked()) << "D9 keeps group 3";
    EXPECT_EQ(la->get_group_active(L, 0), 0);
}

TEST_F(DigitalWindows, ChannelMatrixReadsD3FirstAndD12Last) {
    auto* p = open_page<kel_digital_basic_set>(kel_digital_set::basic);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->channel_matrix->get_btn_text(0), "D3");
    EXPECT_STREQ(p->channel_matrix->get_btn_text(15), "D12");
    press(p->channel_matrix, 0);
    EXPECT_EQ(la->get_channel_active(L, 3), 1);
    EXPECT_EQ(la->get_channel_active(L, 0), 0);
}

TEST_F(DigitalWindows, KnobOverTheOpenWindowMovesTheSelectedChannel) {
    ASSERT_NE(kel_digital_set::new_del_instance(gScreen()), nullptr);
    only({4});
    la->set_channel_position(L, 4, 3, false);
    la->set_select_channel(L, 4, false);
    get_digital_dock_links().digital_handle_knob = [](uint32_t k) { kel_digital_set::handle_knob(k); };
    get_digital_dock_links().digital_handle_knob(128);
    EXPECT_EQ(la->get_channel_position(L, 4), 0) << "a lone channel goes to the top";

    only({0, 1, 2, 5, 6, 7});
    const int order[] = {0, 1, 2, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        la->set_channel_position(L, order[i], (std::uint8_t)i, false);
    la->set_select_channel(L, 5, false);
    kel_digital_set::handle_knob(127);
    EXPECT_EQ(la->get_channel_position(L, 5), 2);
    EXPECT_EQ(la->get_channel_position(L, 2), 3);
    get_digital_dock_links() = digital_dock_links{};
}

TEST_F(DigitalWindows, ReopeningShowsTheBasicPage) {
    kel_digital_set* w = kel_digital_set::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    w->tabs->set_selected(kel_digital_set::bus);
    w->show_page(kel_digital_set::bus);
    EXPECT_EQ(kel_digital_set::new_del_instance(gScreen()), nullptr);
    EXPECT_FALSE(kel_digital_set::is_open());
    obj_destroy_release();
    w = kel_digital_set::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->current_tab(), kel_digital_set::basic);
    EXPECT_NE(dynamic_cast<kel_digital_basic_set*>(w->page), nullptr);
}

TEST_F(DigitalWindows, IndicatorLampsFollowTheCells) {
    auto* ind = new kel_ch_digital(gScreen());
    only({0, 1, 2});
    la->set_bus_clk_channel(L, 0, 1, false);
    la->set_bus_active(L, 0, 1, false);
    la->set_bus_clk_channel(L, 1, 2, false);
    la->set_select_channel(L, 1, false);
    ind->refresh();
    for (int ch : {0, 1, 2, 3})
        EXPECT_STREQ(ind->lamp_picture(ch), "ch_off.png") << "analyzer off: " << ch;
    EXPECT_STREQ(ind->background_picture(), "digital_off_nor.png");

    la->model().cells().la_active->set(1, false);
    ind->refresh();
    EXPECT_STREQ(ind->background_picture(), "digital_on_hov.png");
    EXPECT_STREQ(ind->lamp_picture(0), "ch_on.png");
    EXPECT_STREQ(ind->lamp_picture(1), "ch_focus.png") << "focus before the clock of bus 0";
    EXPECT_STREQ(ind->lamp_picture(2), "ch_on.png") << "the clock of a bus that is off";
    la->set_select_channel(L, 0, false);
    ind->refresh();
    EXPECT_STREQ(ind->lamp_picture(1), "ch_clk.png");
    for (int sel : {16, 17}) {
        la->set_select_channel(L, (std::uint8_t)sel, false);
        ind->refresh();
        for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
            EXPECT_STRNE(ind->lamp_picture(ch), "ch_focus.png") << sel;
    }
}

TEST_F(DigitalWindows, TouchOnALampOpensAndClosesTheWindow) {
    auto* ind = new kel_ch_digital(gScreen());
    ind->set_pos(880, 500);  // beside the centred window
    tap_obj(ind->lamps[5]);
    EXPECT_TRUE(kel_digital_set::is_open());
    tap_obj(ind->caption);
    EXPECT_FALSE(kel_digital_set::is_open());
}

TEST_F(DigitalWindows, BusFastSelectAndMembers) {
    la->set_channel_bus_id(L, 16, 3, false);
    la->set_channel_bus_id(L, 17, 1, false);
    la->set_cur_bus(L, 1, false);
    auto* p = open_page<kel_digital_bus_set>(kel_digital_set::bus);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->bus(), 1);
    p->fast_select->set_selected(2);
    changed(p->fast_select);
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        EXPECT_EQ(la->get_channel_bus_id(L, ch) & 2, 2) << ch;
    EXPECT_EQ(la->get_channel_bus_id(L, 16), 1) << "bus 1 bit gone, bus 0 bit kept";
    EXPECT_EQ(la->get_channel_bus_id(L, 17), 1);
    EXPECT_EQ(la->get_bus_bitwidth(L, 1), 16);

    // Button 0 is D3: only D3's mask changes.
    const std::uint8_t d0 = la->get_channel_bus_id(L, 0), d3 = la->get_channel_bus_id(L, 3);
    press(p->members, 0);
    EXPECT_EQ(la->get_channel_bus_id(L, 3), d3 & ~2) << "D3 leaves bus 1 and keeps its bus 0 bit";
    EXPECT_EQ(la->get_channel_bus_id(L, 0), d0);

    la->set_bus_jitter_suppression(L, 1, 0, false);
    p->clock->set_selected(18);
    changed(p->clock);
    EXPECT_FALSE(p->jitter_switch->is_disabled());
    EXPECT_TRUE(p->jitter_time->is_disabled()) << "suppression off keeps the time box disabled";
    p->clock->set_selected(4);
    changed(p->clock);
    EXPECT_TRUE(p->jitter_switch->is_disabled());
}

TEST_F(DigitalWindows, BusGroupFastSelectTakesExactlyTheGroup) {
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        la->set_channel_bus_id(L, ch, 1, false);
    auto* p = open_page<kel_digital_bus_set>(kel_digital_set::bus);
    ASSERT_NE(p, nullptr);
    p->fast_select->set_selected(4);  // group 2: D4..D7 by default
    changed(p->fast_select);
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        EXPECT_EQ(la->get_channel_bus_id(L, ch) & 1, ch >= 4 && ch <= 7 ? 1 : 0) << ch;
}

TEST_F(DigitalWindows, BusSwitchWritesTheDisplaySourceRegister) {
    osc::sim::SimFpga fpga;
    ASSERT_TRUE(fpga.attach());
    BRISKA_FPGA link;
    ASSERT_NE(create_hw_interface(), nullptr);
    auto* p = open_page<kel_digital_bus_set>(kel_digital_set::bus);
    ASSERT_NE(p, nullptr);
    fpga.clear_logs();
    p->bus_switch->set_checked(true);
    changed(p->bus_switch);
    EXPECT_EQ(la->get_bus_active(L, 0), 1);
    bool wrote = false;
    for (const auto& w : fpga.write_log())
        wrote |= w.addr == 170 && w.value == 3;
    EXPECT_TRUE(wrote);
}

TEST_F(DigitalWindows, GroupPageDefaultAndMemberToggle) {
    la->set_channel_group_id(L, 8, 0xF, false);
    la->set_channel_group_id(L, 0, 4, false);
    auto* p = open_page<kel_digital_group_set>(kel_digital_set::group);
    ASSERT_NE(p, nullptr);
    p->group_list->set_selected(2);
    changed(p->group_list);
    p->set_default->send_event(LV_EVENT_CLICKED, nullptr);
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        EXPECT_EQ(group_has_member(*la, 2, ch), ch >= 8 && ch <= 11) << ch;
    EXPECT_EQ(la->get_channel_group_id(L, 8), 4) << "other groups of the quad dropped";

    p->group_list->set_selected(0);
    changed(p->group_list);
    la->set_channel_group_id(L, 3, 1 | 2, false);
    p->refresh_matrix();
    press(p->members, 0);  // D3 leaves group 1 only
    EXPECT_EQ(la->get_channel_group_id(L, 3), 2);
}

TEST_F(DigitalWindows, ThresholdChoicesAndTypedValues) {
    auto* p = open_page<kel_digital_threshold_set>(kel_digital_set::threshold);
    ASSERT_NE(p, nullptr);
    p->boxes[0]->set_selected(5);
    p->choose(0);
    EXPECT_EQ(la->get_l8_channel_threshold(L), -1300);

    p->boxes[1]->set_selected(DIGITAL_THRESHOLD_CUSTOM);
    p->boxes[1]->set_value(true, 0.0006);
    p->choose(1);
    EXPECT_EQ(la->get_h8_channel_threshold(L), 1) << "nearest millivolt";
    EXPECT_EQ(la->get_threshold_h8_is_custom(L), 1);
    p->type_value(1, 0.0006);
    EXPECT_EQ(la->get_h8_channel_threshold(L), 0) << "typed: truncated";
    p->boxes[1]->set_value(true, 25);
    p->choose(1);
    EXPECT_EQ(la->get_h8_channel_threshold(L), 20000);
}

TEST_F(DigitalWindows, CustomLabelsRowsStoreAndReload) {
    auto* p = open_page<kel_digital_label_set>(kel_digital_set::label);
    ASSERT_NE(p, nullptr);
    p->pick_label("CLK");
    char text[33] = {};
    la->get_channel_label(L, 0, text, sizeof text);
    EXPECT_STREQ(text, "CLK") << "before any edit is clicked the label goes to D0";

    for (const char* n : {"a", "b", "c"})
        p->add_custom_label(n);
    char stored[ADD_LABEL_BYTES] = {};
    la->get_add_label(L, stored, sizeof stored);
    EXPECT_STREQ(stored, "a@b@\n@c@");
    EXPECT_EQ(button_y(p->label_matrix, "a"), button_y(p->label_matrix, "MOSI")) << "on the MISO/MOSI row";
    EXPECT_EQ(button_y(p->label_matrix, "b"), button_y(p->label_matrix, "MOSI"));
    EXPECT_GT(button_y(p->label_matrix, "c"), button_y(p->label_matrix, "MOSI")) << "a new row";

    kel_digital_set::instance()->show_page(kel_digital_set::basic);
    kel_digital_label_set::custom_labels().entries.clear();
    p = open_page<kel_digital_label_set>(kel_digital_set::label);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(kel_digital_label_set::custom_labels().entries.size(), 4u) << "reloaded from the stored text";
    EXPECT_EQ(kel_digital_label_set::custom_labels().entries[3], "c");

    p->clear_labels();
    for (kel_label_edit* e : p->edits)
        EXPECT_STREQ(e->get_text(), "");
}

// The label page's three buttons: each caption whole on its button's face, every button inside
// the page (which scrolls up and down only) and clear of the others and of the label matrix,
// also with the matrix at its longest (ten custom names).
TEST_F(DigitalWindows, LabelPageButtonsReadWholeInsideThePage) {
    for (int names : {0, 10}) {
        kel_digital_label_set::custom_labels().entries.clear();
        auto* p = open_page<kel_digital_label_set>(kel_digital_set::label);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < names; ++i)
            p->add_custom_label("N" + std::to_string(i));
        lv_obj_update_layout(lv_scr_act());
        kel_btn* buttons[] = {p->clear_btn, p->add_btn, p->clear_custom_btn};
        for (kel_btn* b : buttons) {
            const std::string caption = lv_label_get_text(b->get_label()->obj);
            SCOPED_TRACE(caption + " with " + std::to_string(names) + " custom names");
            EXPECT_GE(b->get_width(), b->get_text_width() + 20) << "caption runs to the button's edges";
            EXPECT_LE(b->obj->coords.x2, p->obj->coords.x2) << "past the page's right edge";
            EXPECT_GT(b->obj->coords.y1, p->label_matrix->obj->coords.y2) << "over the label matrix";
            for (kel_btn* other : buttons) {
                lv_area_t both;
                if (other != b)
                    EXPECT_FALSE(_lv_area_intersect(&both, &b->obj->coords, &other->obj->coords))
                        << "over " << lv_label_get_text(other->get_label()->obj);
            }
        }
        kel_digital_set::instance()->show_page(kel_digital_set::basic);
    }
}

} // namespace
