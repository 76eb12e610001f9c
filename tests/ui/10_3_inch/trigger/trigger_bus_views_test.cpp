// The LIN, CAN, CAN FD, CAN XL and ARINC 429 views on a band like the window's: which fields
// their conditions show and where, the rate lists with their custom entries, pattern fields
// written mask first, and cells written elsewhere.
#include <thread>

#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "widgets/kel_hex_box.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_arinc429.h"
#include "ui/10_3_inch/trigger/kel_trigger_can.h"
#include "ui/10_3_inch/trigger/kel_trigger_can_fd.h"
#include "ui/10_3_inch/trigger/kel_trigger_can_xl.h"
#include "ui/10_3_inch/trigger/kel_trigger_lin.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

class TriggerBusViewTest : public TriggerBandTest {
protected:
    void SetUp() override {
        TriggerBandTest::SetUp();
        // Every bus cell these tests touch back at its start value.
        const uint8_t zero[16] = {};
        t->set_lin_condition(0, false);
        t->set_lin_bit_rate(1000, false);
        t->set_lin_id_parity(0, false);
        t->set_lin_byte_len(0, false);
        t->set_lin_data_len_switch(0, false);
        t->set_can_condition(0, false);
        t->set_can_bit_rate(10000, false);
        t->set_can_id_type(0, false);
        t->set_can_byte_len(0, false);
        t->set_can_data(zero, 8, false);
        t->set_can_id(zero, 4, false);
        t->set_can_id_mask(zero, 4, false);
        t->set_can_fd_condition(0, false);
        t->set_can_fd_offset(0, false);
        t->set_can_fd_fd_bit_rate(1000, false);
        t->set_can_fd_id_type(0, false);
        t->set_can_xl_trigger_methods(0, false);
        t->set_can_xl_frame_type(0, false);
        t->set_can_xl_frame_format(1, false);
        t->set_can_xl_offset(0, false);
        t->set_can_xl_bytes_num(1, false);
        t->set_can_xl_byte_offset(0, false);
        t->set_can_xl_bit_rate(1000, false);
        t->set_arinc429_type(0, false);
        t->set_arinc429_speed(100000, false);
        settle();
    }
    static void type_rate(kel_buad_mul* list, double rate) {
        list->custom_edit->set_input_value(rate);
        lv_event_send(list->custom_edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    }
    static void choose_custom(kel_buad_mul* list) {
        pick(list, list->custom_index);
        list->custom_edit->close_keyboard();
    }
    static void enter(kel_hex_box_title* f, const uint8_t* v, const uint8_t* m) {
        f->set_data(v, m);
        f->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void choose(kel_one_check_box* box, int i) {
        box->set_selected(i);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static int groups(kel_hex_box_title* f) { return f->get_hex_box()->groups; }
    static int bits(kel_hex_box_title* f) { return f->get_hex_box()->bits; }
    static bool disabled(kel_drop_btn_title* l, int i) {
        auto& ids = l->get_drop_btn()->disabled_ids;
        return std::find(ids.begin(), ids.end(), i) != ids.end();
    }
};

TEST_F(TriggerBusViewTest, LinRateParityBytesAndConditionLayout) {
    auto* v = new kel_trigger_lin(band);
    for (auto [rate, item] : {std::pair<uint32_t, int>{19200, 5}, {1200, 0}, {15000, 7}}) {
        t->set_lin_bit_rate(rate, true);
        settle();
        EXPECT_EQ(v->bit_rate->get_selected(), item) << rate;
    }
    EXPECT_DOUBLE_EQ(v->bit_rate->get_custom_value(), 15000);
    pick(v->bit_rate, 3);
    EXPECT_EQ(t->get_lin_bit_rate(), 9600u);

    t->set_lin_id_parity(1, true);
    settle();
    EXPECT_EQ(bits(v->id), 6) << "parity bits are not the ID's";
    t->set_lin_id_parity(0, true);
    settle();
    EXPECT_EQ(bits(v->id), 8);

    for (auto [len, units] : {std::pair<int, int>{0, 1}, {7, 8}, {8, 8}}) {
        t->set_lin_byte_len((uint8_t)len, true);
        settle();
        EXPECT_EQ(groups(v->data), units) << "byte length " << len << ": the data cells hold eight bytes";
    }
    pick(v->byte_len, 2);
    EXPECT_EQ(t->get_lin_byte_len(), 2);
    EXPECT_EQ(groups(v->data), 3);

    t->set_lin_condition(3, true);
    settle();
    for (kel_obj* o : {(kel_obj*)v->id, (kel_obj*)v->byte_len, (kel_obj*)v->id_parity, (kel_obj*)v->data})
        EXPECT_FALSE(hidden(o));
    EXPECT_TRUE(hidden(v->error_type));
    EXPECT_GT(v->id_parity->get_y(), v->byte_len->get_y()) << "the parity box under the byte length";

    pick(v->condition, 6);
    EXPECT_EQ(t->get_lin_condition(), 6);
    for (kel_obj* o : {(kel_obj*)v->id, (kel_obj*)v->byte_len, (kel_obj*)v->id_parity, (kel_obj*)v->data})
        EXPECT_TRUE(hidden(o));
    EXPECT_FALSE(hidden(v->error_type)) << "only the error type";

    pick(v->condition, 1);
    const int16_t parity_y = v->id_parity->get_y();
    EXPECT_FALSE(hidden(v->id));
    for (int c = 7; c <= 10; c++) {
        pick(v->condition, c);
        EXPECT_FALSE(hidden(v->id)) << c << " keeps the layout";
        EXPECT_FALSE(hidden(v->id_parity));
        EXPECT_TRUE(hidden(v->data));
        EXPECT_EQ(v->id_parity->get_y(), parity_y);
    }
    v->close();
}

TEST_F(TriggerBusViewTest, CanConditionsPlaceTheirFields) {
    auto* v = new kel_trigger_can(band);
    kel_obj* id_fields[] = {v->id_type, v->id, v->direction};
    for (int c : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12}) {
        t->set_can_condition((uint8_t)c, true);
        settle();
        for (kel_obj* o : id_fields)
            EXPECT_TRUE(hidden(o)) << c;
        EXPECT_TRUE(hidden(v->byte_len)) << c;
        EXPECT_TRUE(hidden(v->data)) << c;
        for (kel_obj* o : {(kel_obj*)v->source, (kel_obj*)v->level, (kel_obj*)v->condition,
                           (kel_obj*)v->signal_type, (kel_obj*)v->bit_rate})
            EXPECT_FALSE(hidden(o)) << c;
    }
    pick(v->condition, 6);
    settle();
    EXPECT_EQ(t->get_can_condition(), 6);
    for (kel_obj* o : id_fields)
        EXPECT_TRUE(hidden(o));
    EXPECT_EQ(v->byte_len->get_y(), v->id->get_y()) << "row 4";
    EXPECT_EQ(v->data->get_y(), v->id_type->get_y()) << "row 3";

    pick(v->condition, 7);
    settle();
    for (kel_obj* o : id_fields)
        EXPECT_FALSE(hidden(o));
    EXPECT_EQ(v->byte_len->get_x(), v->id->get_x());
    EXPECT_EQ(v->byte_len->get_y(), v->id->get_y2() + 20) << "row 5";
    EXPECT_EQ(v->data->get_x(), v->direction->get_x());
    EXPECT_EQ(v->data->get_y(), v->byte_len->get_y());
    v->close();
}

TEST_F(TriggerBusViewTest, CanRatesBytesAndIdWidth) {
    auto* v = new kel_trigger_can(band);
    t->set_can_bit_rate(500000, true);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), 15);
    t->set_can_bit_rate(600000, true);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), 23);
    EXPECT_DOUBLE_EQ(v->bit_rate->get_custom_value(), 600000);

    t->set_can_bit_rate(125000, true);
    settle();
    choose_custom(v->bit_rate);
    EXPECT_EQ(t->get_can_bit_rate(), 125000u);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), 11) << "back to the entry holding the rate";

    type_rate(v->bit_rate, 2000000);
    EXPECT_EQ(t->get_can_bit_rate(), 2000000u);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), 19);

    const uint8_t pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    t->set_can_data(pattern, 8, true);
    settle();
    for (auto [choice, units] : {std::pair<int, int>{7, 8}, {0, 1}}) {
        pick(v->byte_len, choice);
        EXPECT_EQ(groups(v->data), units);
        EXPECT_EQ(t->get_can_data()[7], 8) << "the stored pattern stays";
    }

    const uint8_t ident[4] = {0x23, 0x01, 0, 0}, none[4] = {};
    t->set_can_id(ident, 4, true);
    settle();
    for (auto [format, width] : {std::pair<int, int>{1, 29}, {0, 11}}) {
        choose(v->id_type, format);
        settle();
        EXPECT_EQ(bits(v->id), width);
        EXPECT_EQ(t->get_can_id()[0], 0x23) << "only the display changes";
    }

    // The ID pair: mask quietly, value with notification, so one refresh shows both.
    auto* seen = new UpdateCounter(band);
    t->bind_can_id(seen);
    t->bind_can_id_mask(seen);
    const uint8_t mask[4] = {0x0F, 0, 0, 0};
    enter(v->id, none, mask);
    settle();
    EXPECT_EQ(seen->updates, 1);
    EXPECT_EQ(t->get_can_id_mask()[0], 0x0F);
    t->unbind_can_id(seen);
    t->unbind_can_id_mask(seen);
    v->close();
}

TEST_F(TriggerBusViewTest, CanFdOffsetRatesAndIdFormat) {
    auto* v = new kel_trigger_can_fd(band);
    pick(v->condition, 6);
    settle();
    for (kel_obj* o : {(kel_obj*)v->byte_len, (kel_obj*)v->data, (kel_obj*)v->offset})
        EXPECT_FALSE(hidden(o));
    EXPECT_TRUE(hidden(v->byte_offset)) << "offset off";
    v->offset->set_checked(true);
    v->offset->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_can_fd_offset(), 1);
    EXPECT_FALSE(hidden(v->byte_offset));
    EXPECT_EQ(v->byte_offset->get_y(), v->offset->get_y()) << "on the switch's row";

    t->set_can_fd_offset(0, true);
    t->set_can_fd_condition(5, true);
    settle();
    t->set_can_fd_offset(1, true); // from elsewhere
    settle();
    EXPECT_TRUE(hidden(v->byte_offset)) << "condition 5 compares no data";
    pick(v->condition, 7);
    settle();
    EXPECT_FALSE(hidden(v->byte_offset));

    t->set_can_fd_fd_bit_rate(2000000, true);
    settle();
    EXPECT_EQ(v->fd_bit_rate->get_selected(), 5);
    t->set_can_fd_fd_bit_rate(3000000, true);
    settle();
    EXPECT_EQ(v->fd_bit_rate->get_selected(), 10);
    EXPECT_DOUBLE_EQ(v->fd_bit_rate->get_custom_value(), 3000000);
    choose_custom(v->fd_bit_rate);
    EXPECT_EQ(t->get_can_fd_fd_bit_rate(), 3000000u) << "the stored rate again";

    for (auto [format, width] : {std::pair<int, int>{3, 29}, {2, 11}, {1, 29}, {0, 11}}) {
        pick(v->id_type, format);
        EXPECT_EQ(t->get_can_fd_id_type(), format);
        EXPECT_EQ(bits(v->id), width) << format;
    }
    t->set_can_fd_byte_len(16, true);
    settle();
    EXPECT_EQ(groups(v->data), 16);
    v->close();
}

TEST_F(TriggerBusViewTest, CanXlMethodGridFrameTypeAndByteOffset) {
    auto* v = new kel_trigger_can_xl(band);
    const int c = band->get_width() / 3;
    const int y0 = v->method->get_y(), p = v->method->get_height() + 20;
    for (int m : {0, 8, 9, 10, 11, 12, 13}) {
        pick(v->method, m);
        for (kel_obj* o : v->lists[kel_trigger_can_xl::kAllQualifiers])
            EXPECT_TRUE(hidden(o)) << "method " << m;
    }
    kel_obj* single[] = {v->sdt, v->vcid, v->af};
    for (int m = 5; m <= 7; m++) {
        pick(v->method, m);
        EXPECT_EQ(t->get_can_xl_trigger_methods(), m);
        for (kel_obj* o : v->lists[kel_trigger_can_xl::kAllQualifiers])
            EXPECT_EQ(hidden(o), o != single[m - 5]) << "method " << m;
        EXPECT_EQ(single[m - 5]->get_x(), 2 * c + 10) << "right of the method list";
        EXPECT_EQ(single[m - 5]->get_y(), y0);
    }

    pick(v->method, 4);
    pick(v->frame_type, 3);
    EXPECT_TRUE(hidden(v->id_format)) << "XL data frames have no ID format";
    EXPECT_EQ(v->frame_type->get_x(), 2 * c + 10);
    EXPECT_EQ(v->id->get_x(), 10);
    EXPECT_EQ(v->id->get_y(), y0 + p);
    EXPECT_EQ(v->byte_count->get_x(), c + 10);
    EXPECT_EQ(v->data->get_x(), 10) << "the data field keeps a row of its own";
    EXPECT_EQ(v->data->get_y(), y0 + 2 * p);
    EXPECT_EQ(v->offset->get_y(), y0 + 3 * p);
    EXPECT_TRUE(hidden(v->byte_offset)) << "offset off";

    pick(v->frame_type, 1);
    pick(v->id_format, 1);
    EXPECT_EQ(bits(v->id), 29);
    pick(v->frame_type, 4);
    EXPECT_EQ(t->get_can_xl_frame_format(), 0) << "error frames carry a standard ID";
    EXPECT_EQ(v->id_format->get_selected(), 0);
    EXPECT_EQ(bits(v->id), 11);

    t->set_can_xl_byte_offset(2040, true);
    settle();
    t->set_can_xl_bytes_num(16, true);
    settle();
    EXPECT_EQ(v->byte_offset->get_value(), 2032);
    EXPECT_EQ(v->byte_offset->max_value, 2032);
    EXPECT_EQ(t->get_can_xl_byte_offset(), 2040) << "the cell keeps its offset";
    EXPECT_EQ(groups(v->data), 16);
    v->close();
}

TEST_F(TriggerBusViewTest, CanXlRateListsAndDataBeyondTheCount) {
    auto* v = new kel_trigger_can_xl(band);
    type_rate(v->xl_bit_rate, 2000000);
    EXPECT_EQ(t->get_can_xl_bit_rate(), 2000000u);
    EXPECT_EQ(v->xl_bit_rate->get_selected(), 12) << "quiet: no refresh yet";
    t->set_can_xl_bit_rate(2000000, true);
    settle();
    EXPECT_EQ(v->xl_bit_rate->get_selected(), 5);
    EXPECT_TRUE(disabled(v->xl_bit_rate, 11)) << "20 Mb/s is above what the cell holds";
    EXPECT_FALSE(disabled(v->xl_bit_rate, 10));
    pick(v->xl_bit_rate, 10);
    EXPECT_EQ(t->get_can_xl_bit_rate(), 10000000u);

    // Two bytes compared: the rest of the pattern is stored as don't care.
    v->byte_count->set_value(2);
    v->byte_count->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_can_xl_bytes_num(), 2);
    const uint8_t d[16] = {0xAB, 0xCD}, m[16] = {};
    enter(v->data, d, m);
    const auto value = t->get_can_xl_data(), mask = t->get_can_xl_data_mask();
    EXPECT_EQ(value[1], 0xCD);
    EXPECT_EQ(mask[1], 0);
    EXPECT_EQ(value[2], 0);
    EXPECT_EQ(mask[2], 0xFF);
    EXPECT_EQ(mask[15], 0xFF);
    v->close();
}

TEST_F(TriggerBusViewTest, Arinc429ConditionsSpeedAndFields) {
    auto* v = new kel_trigger_arinc429(band);
    kel_obj* fields[] = {v->label, v->data, v->ssm, v->sdi};
    for (int c : {0, 1, 7, 8, 9, 10}) {
        pick(v->condition, c);
        EXPECT_EQ(t->get_arinc429_type(), c);
        for (kel_obj* f : fields)
            EXPECT_TRUE(hidden(f)) << c;
    }
    pick(v->condition, 2);
    EXPECT_FALSE(hidden(v->label));
    EXPECT_TRUE(hidden(v->data));
    pick(v->condition, 6);
    for (kel_obj* f : fields)
        EXPECT_FALSE(hidden(f));
    EXPECT_EQ(v->label->get_y(), v->condition->get_y());
    EXPECT_EQ(v->data->get_y(), v->speed->get_y2() + 20);
    EXPECT_EQ(v->ssm->get_y(), v->data->get_y());
    EXPECT_EQ(v->sdi->get_y(), v->data->get_y());
    EXPECT_EQ(v->data->get_x(), 10);

    t->set_arinc429_speed(12500, true);
    settle();
    EXPECT_EQ(v->speed->get_selected(), 1);
    t->set_arinc429_speed(50000, true);
    settle();
    EXPECT_EQ(v->speed->get_selected(), 2);
    EXPECT_DOUBLE_EQ(v->speed->get_custom_value(), 50000);
    t->set_arinc429_speed(100000, true);
    settle();
    choose_custom(v->speed);
    EXPECT_EQ(t->get_arinc429_speed(), 100000u);
    settle();
    EXPECT_EQ(v->speed->get_selected(), 0);
    v->speed->get_drop_btn()->selected = 5; // past the custom entry of a longer list
    v->speed->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_arinc429_speed(), 100000u) << "ignored";

    const uint8_t all[3] = {0xFF, 0xFF, 0x07}, none[3] = {};
    enter(v->data, all, none);
    EXPECT_EQ(t->get_arinc429_data(), 0x7FFFFu);
    EXPECT_EQ(t->get_arinc429_data_mask(), 0u);

    auto* seen = new UpdateCounter(band);
    t->bind_arinc429_label(seen);
    t->bind_arinc429_label_mask(seen);
    const uint8_t five = 0x50, low_nibble = 0x0F;
    enter(v->label, &five, &low_nibble);
    settle();
    EXPECT_EQ(t->get_arinc429_label_mask(), 0x0Fu);
    EXPECT_EQ(t->get_arinc429_label() & 0xF0, 0x50u);
    EXPECT_EQ(seen->updates, 1) << "the mask is written quietly";
    t->unbind_arinc429_label(seen);
    t->unbind_arinc429_label_mask(seen);
    v->close();
}

// A remote command writes from its own thread; each view shows the value after one UI pass.
TEST_F(TriggerBusViewTest, CellsWrittenOnAnotherThreadShowAfterOnePass) {
    auto* lin = new kel_trigger_lin(band);
    auto* can = new kel_trigger_can(band);
    auto* fd = new kel_trigger_can_fd(band);
    auto* xl = new kel_trigger_can_xl(band);
    auto* arinc = new kel_trigger_arinc429(band);
    std::thread remote([this] {
        t->set_lin_bit_rate(19200, true);
        t->set_can_bit_rate(500000, true);
        t->set_can_fd_fd_bit_rate(2000000, true);
        t->set_can_xl_trigger_methods(5, true);
        t->set_arinc429_type(4, true);
    });
    remote.join();
    settle();
    EXPECT_EQ(lin->bit_rate->get_selected(), 5);
    EXPECT_EQ(can->bit_rate->get_selected(), 15);
    EXPECT_EQ(fd->fd_bit_rate->get_selected(), 5);
    EXPECT_EQ(xl->method->get_selected(), 5);
    EXPECT_FALSE(hidden(xl->sdt));
    EXPECT_FALSE(hidden(arinc->data));
    for (kel_obj* v : {(kel_obj*)lin, (kel_obj*)can, (kel_obj*)fd, (kel_obj*)xl, (kel_obj*)arinc})
        v->close();
}

} // namespace
} // namespace osc::test
