// The extremum, Manchester, MIL-STD-1553 and 1-Wire views: which fields each condition, type or
// method shows and where, the limits their boxes keep, and how their pattern fields write the
// value and mask pairs.
#include <cstring>
#include <vector>

#include "core/hardware/DATA_ZOOM_INFO.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_hex_box.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "ui/10_3_inch/trigger/kel_trigger_1553.h"
#include "ui/10_3_inch/trigger/kel_trigger_1_wire.h"
#include "ui/10_3_inch/trigger/kel_trigger_extremum.h"
#include "ui/10_3_inch/trigger/kel_trigger_manchester.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

class FrameViewTest : public TriggerBandTest {
  protected:
    // The cells these tests change, back at their start values (the controller outlives tests).
    void SetUp() override {
        TriggerBandTest::SetUp();
        const unsigned char zero[8] = {};
        t->set_extremum_filter_en(0, false);
        t->set_extremum_filter_level(0, false);
        t->set_extremum_threshold(8, false);
        t->set_man_condition(0, false);
        t->set_trg_man_baud_rate(1200, false);
        t->set_man_bit(1, false);
        t->set_man_title_field(0, false);
        t->set_mil1553_type(0, false);
        t->set_mil1553_cmd_format(0, false);
        t->set_mil1553_rt_addr(0, false);
        t->set_mil1553_rt_addr_mask(0, false);
        t->set_wire_1_trigger_methods(0, false);
        t->set_wire_1_id(zero, 8, false);
        t->set_wire_1_id_mask(zero, 8, false);
        t->set_wire_1_dev_cmd_mask(0, false);
        t->set_wire_1_data_mask(0, false);
        t->set_wire_1_cmd_1(0, false);
        t->set_wire_1_gap(0, false);
    }
    static void enter(kel_hex_box_title* field, std::vector<uint8_t> value, std::vector<uint8_t> mask) {
        value.resize(16);
        mask.resize(16);
        field->set_data(value.data(), mask.data());
        field->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void type_into(kel_knob_box_num* box, const char* text) {
        std::strcpy(box->result_buf, text);
        lv_event_send(box->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    }
    static void step(kel_knob_box* box, uint8_t how) {
        box->event_value = how;
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static bool list_hidden(kel_drop_btn_title* l, int i) {
        auto& ids = l->get_drop_btn()->hidden_ids;
        return std::find(ids.begin(), ids.end(), i) != ids.end();
    }
    static int x_of(kel_obj* o) {
        lv_obj_update_layout(o->obj);
        return o->get_x();
    }
    static int y_of(kel_obj* o) {
        lv_obj_update_layout(o->obj);
        return o->get_y();
    }
};

// ---------------------------------------------------------------------------------- extremum

TEST_F(FrameViewTest, ExtremumFilterLevelThresholdAndTimeoutRange) {
    auto* v = new kel_trigger_extremum(band);
    settle();
    // The filter-level box shows only while the filter is on.
    EXPECT_TRUE(hidden(v->filter_level));
    t->set_extremum_filter_en(1, true);
    settle();
    EXPECT_FALSE(hidden(v->filter_level));

    // The knob walks 0..31 although the cell takes up to 250; a knob press steps up.
    t->set_extremum_filter_level(30, true);
    for (uint8_t how : {kel_knob_box::kStepUp, kel_knob_box::kPressed, kel_knob_box::kStepUp})
        step(v->filter_level, how);
    EXPECT_EQ(t->get_extremum_filter_level(), 31);
    settle();
    EXPECT_STREQ(v->filter_level->get_text(), "31");
    t->set_extremum_filter_level(0, true);
    step(v->filter_level, kel_knob_box::kStepDown);
    EXPECT_EQ(t->get_extremum_filter_level(), 0);

    // A typed threshold below 0.1 is kept at 0.1.
    v->threshold->spinbox->set_input_value(0.05);
    lv_event_send(v->threshold->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_FLOAT_EQ(t->get_extremum_threshold(), 0.1f);

    EXPECT_GE(v->timeout->max_count, v->timeout->min_count);
}

TEST(ExtremumTimeout, RangeEndsAtTheRecordNeverBelowZero) {
    struct Case {
        std::int64_t depth;
        double sample_ps, trigger_ps;
        std::int64_t limit_ns;
    };
    for (const Case c : {Case{10000, 800, 0, 4000}, Case{10000, 800, 1e6, 5000}, Case{10000, 800, -3e6, 1000},
                         Case{10000, 800, -5e6, 0}, Case{10000, 800, -9e6, 0}}) {
        DATA_ZOOM_INFO r;
        r.DataDepth = c.depth;
        r.SampleTime = c.sample_ps;
        r.TrigTime = c.trigger_ps;
        EXPECT_EQ(extremum_timeout_limit(&r), c.limit_ns) << "trigger at " << c.trigger_ps << " ps";
    }
    EXPECT_EQ(extremum_timeout_limit(nullptr), 0);
}

// -------------------------------------------------------------------------------- Manchester

TEST_F(FrameViewTest, ManchesterConditionsShowTheirFields) {
    auto* v = new kel_trigger_manchester(band);
    struct Case {
        int condition;
        bool header, data_bits, data, ender;
    };
    // 5 and 6 keep what the condition before them showed.
    for (const Case c : {Case{1, true, false, false, false}, Case{2, false, true, true, false},
                         Case{5, false, true, true, false}, Case{3, false, false, false, true},
                         Case{6, false, false, false, true}, Case{0, false, false, false, false},
                         Case{4, false, false, false, false}}) {
        t->set_man_condition((uint8_t)c.condition, true);
        settle();
        EXPECT_EQ(!hidden(v->header), c.header) << "condition " << c.condition;
        EXPECT_EQ(!hidden(v->data_bits), c.data_bits) << "condition " << c.condition;
        EXPECT_EQ(!hidden(v->data), c.data) << "condition " << c.condition;
        EXPECT_EQ(!hidden(v->ender), c.ender) << "condition " << c.condition;
        EXPECT_EQ(v->get_height(), 400);
    }
    // Row 7 holds data bits (left) and data value (middle); the trailer value stands where
    // the header value does.
    EXPECT_EQ(x_of(v->data_bits), 10);
    EXPECT_EQ(x_of(v->data), x_of(v->condition));
    EXPECT_GT(y_of(v->data), y_of(v->header));
    EXPECT_EQ(x_of(v->ender), x_of(v->header));
    EXPECT_EQ(y_of(v->ender), y_of(v->header));
}

TEST_F(FrameViewTest, ManchesterBitRateListAndFieldWidths) {
    auto* v = new kel_trigger_manchester(band);
    t->set_trg_man_baud_rate(10410, true);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), 4);
    t->set_trg_man_baud_rate(3000, true);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), kManRateCount);
    EXPECT_DOUBLE_EQ(v->bit_rate->get_custom_value(), 3000);

    // A list longer than the table (a longer text list): its extra entries write nothing.
    std::vector<std::string> items(16, "x");
    v->bit_rate->set_items(items);
    pick(v->bit_rate, 15);
    EXPECT_EQ(t->get_trg_man_baud_rate(), 3000u);
    pick(v->bit_rate, 6);
    EXPECT_EQ(t->get_trg_man_baud_rate(), 125000u);

    type_into(v->data_bits, "12");
    EXPECT_EQ(t->get_man_bit(), 12);
    EXPECT_EQ(v->data->get_hex_box()->bits, 12);
    t->set_man_title_field(8, true);
    settle();
    EXPECT_EQ(v->header->get_hex_box()->bits, 8);

    // The data pattern: mask quietly, then the value, as 32-bit numbers.
    auto* mask_probe = new UpdateCounter(band);
    t->bind_man_data_mask(mask_probe);
    enter(v->data, {0x34, 0x02}, {0x0F});
    EXPECT_EQ(t->get_man_data(), 0x0234u);
    EXPECT_EQ(t->get_man_data_mask(), 0x000Fu);
    settle();
    EXPECT_EQ(mask_probe->updates, 0);
}

// ----------------------------------------------------------------------------- MIL-STD-1553

TEST_F(FrameViewTest, Mil1553WordFormatFollowsTheTypeAndBack) {
    auto* v = new kel_trigger_1553(band);
    t->set_mil1553_cmd_format(1, true);
    t->set_mil1553_type(2, true);
    settle();
    EXPECT_TRUE(list_hidden(v->type, 1));
    EXPECT_FALSE(list_hidden(v->type, 2));

    v->word_format->set_selected(0);
    v->word_format->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    settle();
    EXPECT_EQ(t->get_mil1553_type(), 1);
    EXPECT_EQ(v->type->get_selected(), 1);
    EXPECT_FALSE(list_hidden(v->type, 1));
    EXPECT_TRUE(list_hidden(v->type, 2));

    t->set_mil1553_cmd_format(1, true);
    settle();
    EXPECT_EQ(t->get_mil1553_type(), 2);
    EXPECT_TRUE(list_hidden(v->type, 1));
    EXPECT_FALSE(list_hidden(v->type, 2));
}

TEST_F(FrameViewTest, Mil1553TypesShowTheirFields) {
    auto* v = new kel_trigger_1553(band);
    std::vector<kel_obj*> command = {v->rt_addr, v->tr_bit, v->sub_addr, v->word_count, v->parity};
    std::vector<kel_obj*> all = command;
    for (kel_obj* s : v->status)
        all.push_back(s);
    all.push_back(v->data);
    all.push_back(v->error_type);
    auto shown = [&] {
        std::vector<kel_obj*> out;
        for (kel_obj* o : all)
            if (!hidden(o))
                out.push_back(o);
        return out;
    };
    t->set_mil1553_type(1, true);
    settle();
    EXPECT_EQ(shown(), command);

    t->set_mil1553_type(3, true);
    settle();
    EXPECT_EQ(shown(), (std::vector<kel_obj*>{v->parity, v->data}));
    EXPECT_EQ(x_of(v->parity), v->column(3)) << "parity in the third column";

    t->set_mil1553_type(4, true);
    settle();
    EXPECT_EQ(shown(), std::vector<kel_obj*>{v->error_type});

    // Types no remote keyword names leave the page as it was.
    for (int ty : {5, 6}) {
        t->set_mil1553_type((uint8_t)ty, true);
        settle();
        EXPECT_EQ(shown(), std::vector<kel_obj*>{v->error_type}) << "type " << ty;
    }
    for (int ty : {0, 1, 2, 3, 4}) {
        t->set_mil1553_type((uint8_t)ty, true);
        settle();
        EXPECT_TRUE(hidden(v->qualifier)) << "type " << ty;
        EXPECT_TRUE(hidden(v->data_block)) << "type " << ty;
    }
    t->set_mil1553_condition1(3, true);
    settle();
    EXPECT_EQ(v->qualifier->get_selected(), 3) << "kept in step though hidden";

    // The RT address: its mask quietly first, then the address.
    auto* mask_probe = new UpdateCounter(band);
    t->bind_mil1553_rt_addr_mask(mask_probe);
    enter(v->rt_addr, {0x15}, {0x02});
    EXPECT_EQ(t->get_mil1553_rt_addr(), 0x15);
    EXPECT_EQ(t->get_mil1553_rt_addr_mask(), 0x02);
    settle();
    EXPECT_EQ(mask_probe->updates, 0);
}

// ---------------------------------------------------------------------------------- 1-Wire

TEST_F(FrameViewTest, OneWireMethodsShowTheirFields) {
    auto* v = new kel_trigger_1_wire(band);
    t->set_wire_1_trigger_methods(5, true);
    settle();
    for (kel_obj* o : {(kel_obj*)v->cmd1, (kel_obj*)v->cmd2, (kel_obj*)v->gap})
        EXPECT_FALSE(hidden(o));
    pick(v->method, 3);
    EXPECT_EQ(t->get_wire_1_trigger_methods(), 3);
    for (kel_obj* o : {(kel_obj*)v->cmd1, (kel_obj*)v->cmd2, (kel_obj*)v->gap, (kel_obj*)v->rom_cmd,
                       (kel_obj*)v->dev_cmd, (kel_obj*)v->data})
        EXPECT_TRUE(hidden(o));
    EXPECT_FALSE(hidden(v->rom_id));
    EXPECT_EQ(x_of(v->rom_id), x_of(v->speed)) << "in the speed box's column";
    pick(v->method, 0);
    EXPECT_FALSE(hidden(v->source));
    EXPECT_TRUE(hidden(v->rom_id));
}

TEST_F(FrameViewTest, OneWirePatternsCommandsAndGap) {
    auto* v = new kel_trigger_1_wire(band);
    EXPECT_EQ(v->rom_id->get_hex_box()->digits(), 16);
    auto* mask_probe = new UpdateCounter(band);
    auto* id_probe = new UpdateCounter(band);
    t->bind_wire_1_id_mask(mask_probe);
    t->bind_wire_1_id(id_probe);
    enter(v->rom_id, {0x28, 0xFF, 0x4C, 0x01, 0x02, 0x03, 0x04, 0xA5}, {0, 0, 0xF0});
    EXPECT_EQ(t->get_wire_1_id(), (std::array<unsigned char, 8>{0x28, 0xFF, 0x4C, 0x01, 0x02, 0x03, 0x04, 0xA5}));
    EXPECT_EQ(t->get_wire_1_id_mask(), (std::array<unsigned char, 8>{0, 0, 0xF0, 0, 0, 0, 0, 0}));
    settle();
    EXPECT_EQ(mask_probe->updates, 0) << "mask written quietly";
    EXPECT_EQ(id_probe->updates, 1);

    // A custom command is a plain byte: no mask cell changes, whatever the field's X digits.
    t->set_wire_1_dev_cmd_mask(0x11, false);
    t->set_wire_1_data_mask(0x22, false);
    enter(v->cmd1, {0xCC}, {0x0F});
    EXPECT_EQ(t->get_wire_1_cmd_1(), 0xCC);
    EXPECT_EQ(t->get_wire_1_dev_cmd_mask(), 0x11);
    EXPECT_EQ(t->get_wire_1_data_mask(), 0x22);

    // The gap takes 0..255 and is stored without telling other observers.
    auto* gap_probe = new UpdateCounter(band);
    t->bind_wire_1_gap(gap_probe);
    for (auto [text, stored] : {std::pair{"255", 255}, std::pair{"300", 255}, std::pair{"0", 0}}) {
        type_into(v->gap, text);
        EXPECT_EQ(t->get_wire_1_gap(), stored) << text;
    }
    settle();
    EXPECT_EQ(gap_probe->updates, 0);
}

} // namespace
} // namespace osc::test
