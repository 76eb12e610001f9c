// The SENT, SPI, UART and video views on a band like the window's: the boxes their conditions,
// framing and standards show, the limits they keep, pattern fields written mask first, and the
// UART view's own unbinding.
#include <algorithm>

#include "data/sys_param/DataCellBase.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "widgets/kel_hex_box.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_sent.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/kel_trigger_spi.h"
#include "ui/10_3_inch/trigger/kel_trigger_uart.h"
#include "ui/10_3_inch/trigger/kel_trigger_video.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

class TriggerSerialViewTest : public TriggerBandTest {
protected:
    void SetUp() override {
        TriggerBandTest::SetUp();
        const uint8_t zero[16] = {};
        t->set_uart_baud_rate(100, false);
        t->set_uart_condition(0, false);
        t->set_uart_data(0, false);
        t->set_uart_mask(0, false);
        t->set_spi_bit_wide(4, false);
        t->set_spi_frame_len(1, false);
        t->set_spi_bit_order(0, false);
        t->set_spi_condition(0, false);
        t->set_spi_mosi_data(zero, 16, false);
        t->set_spi_mosi_mask(zero, 16, false);
        t->set_video_std(0, false);
        t->set_video_sync(0, false);
        t->set_video_line(1, false);
        t->set_sent_trg_select(0, false);
        t->set_sent_frame_type(0, false);
        t->set_sent_type(0, false);
        t->set_sent_type_slow(0, false);
        t->set_sent_data_disp(0, false);
        t->set_sent_half_byte_cnt(1, false);
        t->set_sent_byte_num(1, false);
        t->set_sent_data(0, false);
        t->set_sent_data_mask(0, false);
        t->set_sent_id_long_mask(0, false);
        t->set_sent_data_long_mask(0, false);
        settle();
    }
    static void enter(kel_hex_box_title* f, const uint8_t* v, const uint8_t* m) {
        f->set_data(v, m);
        f->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void choose(kel_one_check_box* box, int i) {
        box->set_selected(i);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void turn(kel_knob_box_num* box, int v) {
        box->set_value(v);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static int digits(kel_hex_box_title* f) { return f->get_hex_box()->digits(); }
    static bool btn_hidden(kel_one_check_box* box, int i) { return hidden(box->get_btns()->get_btn(i)); }
};

// ---------------------------------------------------------------- SENT

TEST_F(TriggerSerialViewTest, SentEnhancedWidthsForceOnlyTheBitsOutsideThem) {
    t->set_sent_trg_select(1, false);
    t->set_sent_type_slow(4, false); // enhanced ID and data
    t->set_sent_frame_type(1, false);
    t->set_sent_id_long_mask(0x03, false);     // two don't-care bits inside the 4-bit ID
    t->set_sent_data_long_mask(0x00F0, false); // an X digit inside the data
    auto* v = new kel_trigger_sent(band);
    settle();
    EXPECT_EQ(digits(v->long_id), 1);
    EXPECT_EQ(digits(v->long_data), 4);
    EXPECT_EQ(t->get_sent_id_long_mask(), 0xF3) << "bits above the ID forced, the user's kept";
    EXPECT_EQ(t->get_sent_data_long_mask(), 0x00F0u) << "nothing lies outside 16 bits";
    for (kel_obj* o : {(kel_obj*)v->slow_condition, (kel_obj*)v->frame_type, (kel_obj*)v->long_id,
                       (kel_obj*)v->long_data})
        EXPECT_FALSE(hidden(o));
    EXPECT_TRUE(hidden(v->fast_condition));
    EXPECT_LT(v->long_id->get_x(), v->long_data->get_x());

    choose(v->frame_type, 0); // 8-bit ID, 12-bit data
    settle();
    EXPECT_EQ(digits(v->long_id), 2);
    EXPECT_EQ(digits(v->long_data), 3);
    EXPECT_EQ(t->get_sent_data_long_mask(), 0xF0F0u) << "the top nibble forced, the user's X kept";

    for (int c : {0, 9}) {
        t->set_sent_type_slow((uint8_t)c, true);
        settle();
        for (kel_obj* o : {(kel_obj*)v->short_id, (kel_obj*)v->short_data, (kel_obj*)v->short_crc,
                           (kel_obj*)v->long_id, (kel_obj*)v->long_data, (kel_obj*)v->long_crc,
                           (kel_obj*)v->frame_type})
            EXPECT_TRUE(hidden(o)) << "slow condition " << c;
    }
    v->close();
}

// The list shows the short-message conditions before the enhanced ones; the cell (and the
// register and the remote commands behind it) numbers the enhanced ones first.
TEST_F(TriggerSerialViewTest, SentSlowListPositionsNameTheConditionTheCellHolds) {
    t->set_sent_trg_select(1, false);
    t->set_sent_type_slow(0, false);
    auto* v = new kel_trigger_sent(band);
    settle();
    const struct { int position, cell; bool short_id_shown, long_id_shown; } rows[] = {
        {1, 5, true, false}, {4, 8, true, false}, {5, 1, false, true}, {8, 4, false, true}, {9, 9, false, false},
    };
    for (const auto& r : rows) {
        pick(v->slow_condition, r.position);
        settle();
        EXPECT_EQ(t->get_sent_type_slow(), r.cell) << "list position " << r.position;
        EXPECT_EQ(!hidden(v->short_id), r.short_id_shown) << "list position " << r.position;
        EXPECT_EQ(!hidden(v->long_id), r.long_id_shown) << "list position " << r.position;
    }
    t->set_sent_type_slow(6, true); // short data, as a remote command sets it
    settle();
    EXPECT_EQ(v->slow_condition->get_selected(), 2);
    EXPECT_FALSE(hidden(v->short_data));
    v->close();
}

TEST_F(TriggerSerialViewTest, SentFastDataDisplayAndNibbleCounts) {
    t->set_sent_type(2, false);
    auto* v = new kel_trigger_sent(band);
    settle();
    EXPECT_FALSE(hidden(v->compared));
    EXPECT_FALSE(hidden(v->nibble_count));
    choose(v->data_display, 1);
    settle();
    EXPECT_EQ(t->get_sent_half_byte_cnt(), 6);
    EXPECT_EQ(t->get_sent_byte_num(), 3);
    EXPECT_EQ(digits(v->data), 3);
    EXPECT_TRUE(hidden(v->compared));
    EXPECT_TRUE(hidden(v->nibble_count));

    pick(v->fast_condition, 4);
    settle();
    EXPECT_EQ(t->get_sent_type(), 4);
    EXPECT_TRUE(hidden(v->nibble_count)) << "only condition 2 shows it again";
    EXPECT_FALSE(hidden(v->status));
    EXPECT_FALSE(hidden(v->data));

    choose(v->data_display, 0);
    t->set_sent_half_byte_cnt(3, true);
    settle();
    turn(v->compared, 5);
    settle();
    EXPECT_EQ(t->get_sent_byte_num(), 3) << "never more than the nibbles of a frame";
    EXPECT_EQ(digits(v->data), 3);

    t->set_sent_half_byte_cnt(6, true);
    t->set_sent_byte_num(5, true);
    settle();
    const uint8_t value[4] = {0x11, 0x22, 0x33, 0x44}, mask[4] = {0x00, 0x00, 0x0F, 0xFF};
    enter(v->data, value, mask);
    EXPECT_EQ(t->get_sent_data(), 0x332211u) << "three bytes for five nibbles";
    EXPECT_EQ(t->get_sent_data_mask(), 0x0F0000u);
    v->close();
}

TEST(TriggerSentCore, CountsKeepComparedNibblesWithinTheFrame) {
    create_trigger_control();
    TriggerControl* t = get_trigger_controller();
    t->set_sent_half_byte_cnt(6, false);
    t->set_sent_byte_num(5, false);
    t->set_sent_half_byte_cnt(3, false);
    EXPECT_EQ(t->get_sent_byte_num(), 3);
    t->set_sent_byte_num(6, false);
    EXPECT_EQ(t->get_sent_byte_num(), 3);
    t->set_sent_half_byte_cnt(1, false);
    t->set_sent_byte_num(1, false);
}

// ---------------------------------------------------------------- SPI

TEST_F(TriggerSerialViewTest, SpiWordWidthLimitsTheCount) {
    t->set_spi_condition(1, false);
    t->set_spi_bit_wide(16, false);
    t->set_spi_frame_len(8, false);
    auto* v = new kel_trigger_spi(band);
    settle();
    turn(v->word_width, 32);
    settle();
    EXPECT_EQ(t->get_spi_bit_wide(), 32);
    EXPECT_EQ(t->get_spi_frame_len(), 4) << "128 bits of pattern";
    EXPECT_EQ(v->word_count->max_value, 4);
    t->set_spi_bit_wide(5, true);
    settle();
    EXPECT_EQ(v->word_count->max_value, 25);
    EXPECT_EQ(v->word_count->min_value, 1);
    v->close();
}

TEST_F(TriggerSerialViewTest, SpiFramingAndQualifierPlaceTheControls) {
    auto* v = new kel_trigger_spi(band);
    settle();
    for (int mode : {0, 1}) {
        t->set_spi_bit_order((uint8_t)mode, true);
        settle();
        for (kel_obj* o : {(kel_obj*)v->word_width, (kel_obj*)v->word_count, (kel_obj*)v->data})
            EXPECT_TRUE(hidden(o)) << "STARt, mode " << mode;
    }
    choose(v->mode, 0);
    pick(v->qualifier, 1);
    settle();
    EXPECT_FALSE(hidden(v->idle_time));
    EXPECT_TRUE(hidden(v->cs_source));
    EXPECT_EQ(v->word_width->get_y(), v->idle_time->get_y());

    choose(v->mode, 1);
    settle();
    EXPECT_EQ(t->get_spi_bit_order(), 1);
    EXPECT_TRUE(hidden(v->idle_time));
    EXPECT_FALSE(hidden(v->cs_source));
    EXPECT_FALSE(hidden(v->cs_polarity));
    EXPECT_GT(v->word_width->get_y(), v->cs_source->get_y()) << "the data controls below the chip-select row";
    EXPECT_GT(v->data->get_y(), v->word_width->get_y());
    v->close();
}

TEST_F(TriggerSerialViewTest, SpiPatternWritesTheMaskQuietlyThenTheData) {
    t->set_spi_condition(1, false);
    t->set_spi_bit_wide(16, false);
    auto* v = new kel_trigger_spi(band);
    auto* seen = new UpdateCounter(band);
    t->bind_spi_mosi_data(seen);
    t->bind_spi_mosi_data_mask(seen);
    settle();
    const int before = seen->updates;
    uint8_t value[16] = {0x34, 0x12}, mask[16] = {0xF0};
    enter(v->data, value, mask);
    settle();
    EXPECT_EQ(seen->updates - before, 1);
    EXPECT_EQ(t->get_spi_mosi_data()[0], 0x34);
    EXPECT_EQ(t->get_spi_mosi_data()[1], 0x12);
    EXPECT_EQ(t->get_spi_mosi_mask()[0], 0xF0);
    t->unbind_spi_mosi_data(seen);
    t->unbind_spi_mosi_data_mask(seen);
    v->close();
}

// ---------------------------------------------------------------- UART

TEST_F(TriggerSerialViewTest, UartRatesConditionAndData) {
    auto* v = new kel_trigger_uart(band);
    settle();
    for (auto [rate, item] : {std::pair<uint32_t, int>{9600, 2}, {100, 7}, {250000, 7}}) {
        t->set_uart_baud_rate(rate, true);
        settle();
        EXPECT_EQ(v->baud->get_selected(), item) << rate;
        if (item == 7) {
            EXPECT_DOUBLE_EQ(v->baud->get_custom_value(), rate);
        }
    }
    pick(v->baud, 2);
    EXPECT_EQ(t->get_uart_baud_rate(), 9600u);
    pick(v->baud, 7);
    v->baud->custom_edit->close_keyboard();
    EXPECT_EQ(t->get_uart_baud_rate(), 9600u) << "kept until a value is typed";
    v->baud->custom_edit->set_input_value(250000);
    lv_event_send(v->baud->custom_edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(t->get_uart_baud_rate(), 250000u);

    for (int c = 0; c < 4; c++) {
        t->set_uart_condition((uint8_t)c, true);
        settle();
        EXPECT_EQ(hidden(v->band_d), c != 3) << "condition " << c;
    }
    const uint8_t value = 0x5A, mask = 0x0F;
    enter(v->data, &value, &mask);
    EXPECT_EQ(t->get_uart_data(), 0x5A);
    EXPECT_EQ(t->get_uart_mask(), 0x0F);
    v->close();
}

TEST_F(TriggerSerialViewTest, UartViewLeavesItsCellsWhenClosed) {
    auto* v = new kel_trigger_uart(band);
    settle();
    const char* cells[] = {"uart_condition", "uart_data", "uart_parity", "uart_data_wide",
                           "uart_stop_bit", "uart_bit_order", "uart_baud_rate"};
    const kel_obj* controls[] = {v->condition, v->data, v->parity, v->data_width, v->stop_bit, v->bit_order,
                                 v->baud};
    for (int i = 0; i < 7; i++) {
        auto obs = DataCellBase::param.at(cells[i])->observers();
        EXPECT_NE(std::find(obs.begin(), obs.end(), controls[i]), obs.end()) << cells[i];
    }
    v->close();
    settle();
    for (int i = 0; i < 7; i++) {
        auto obs = DataCellBase::param.at(cells[i])->observers();
        EXPECT_EQ(std::find(obs.begin(), obs.end(), controls[i]), obs.end()) << cells[i];
    }
    t->set_uart_condition(3, true);
    t->set_uart_parity(2, true);
    t->set_uart_baud_rate(9600, true);
    settle(); // nothing left to reach
}

// ---------------------------------------------------------------- video

TEST_F(TriggerSerialViewTest, VideoLineLimitAndFieldChoices) {
    t->set_video_sync(4, false);
    auto* v = new kel_trigger_video(band);
    settle();
    t->set_video_line(1000, true);
    settle();
    EXPECT_EQ(t->get_video_line(), 625) << "PAL has 625 lines";
    EXPECT_EQ(v->line->max_value, 625);
    EXPECT_EQ(v->line->get_value(), 625);
    EXPECT_FALSE(hidden(v->line));
    choose(v->sync, 3);
    EXPECT_TRUE(hidden(v->line)) << "all lines";
    choose(v->sync, 4);
    EXPECT_FALSE(hidden(v->line));

    choose(v->sync, 0);
    pick(v->standard, 9); // R720P60
    settle();
    EXPECT_TRUE(btn_hidden(v->sync, 0));
    EXPECT_TRUE(btn_hidden(v->sync, 1));
    EXPECT_EQ(t->get_video_sync(), 2) << "a progressive standard has no fields";
    pick(v->standard, 0);
    settle();
    EXPECT_FALSE(btn_hidden(v->sync, 0));
    EXPECT_FALSE(btn_hidden(v->sync, 1));
    EXPECT_EQ(t->get_video_sync(), 2);

    t->set_video_sync(0, true);
    pick(v->standard, 10); // R1080I25, interlaced
    settle();
    EXPECT_EQ(t->get_video_sync(), 0);
    EXPECT_EQ(v->sync->get_selected(), 0) << "the stored odd field is shown";
    EXPECT_EQ(v->line->max_value, 1125);
    v->close();
}

} // namespace
} // namespace osc::test
