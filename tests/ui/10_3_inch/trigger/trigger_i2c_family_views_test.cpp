// The I2C, I3C, I2S and FlexRay views: which fields each condition, method or format shows and
// where, the value and mask pairs their hex fields write, and the rules that keep related
// cells consistent.
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "widgets/kel_hex_box.h"
#include "widgets/kel_hex_box_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_flexray.h"
#include "ui/10_3_inch/trigger/kel_trigger_i2c.h"
#include "ui/10_3_inch/trigger/kel_trigger_i2s.h"
#include "ui/10_3_inch/trigger/kel_trigger_i3c.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "data/language/language_package.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

class BusViewTest : public TriggerBandTest {
  protected:
    // The cells these tests change, back at their start values (the controller outlives tests).
    void SetUp() override {
        TriggerBandTest::SetUp();
        const unsigned char zero[16] = {};
        t->set_i2c_condition(0, false);
        t->set_i2c_addr_wide(0, false);
        t->set_i2c_data_wide(0, false);
        t->set_i2c_addr(zero, 2, false);
        t->set_i2c_data(zero, 5, false);
        t->set_i3c_modes(0, false);
        t->set_i3c_trigger_method(0, false);
        t->set_i3c_bytes_num(1, false);
        t->set_i2s_format(0, false);
        t->set_i2s_type(0, false);
        t->set_i2s_tdm_type(0, false);
        t->set_i2s_bit_len(4, false);
        t->set_i2s_clk_bit_per_ch(4, false);
        t->set_i2s_data_bit_per_ch(4, false);
        t->set_i2s_bit_delay(0, false);
        t->set_flexray_condition(0, false);
        t->set_flexray_offset(0, false);
        t->set_flexray_byte_len(1, false);
        t->set_flexray_bit_rate(2500000, false);
        t->set_flexray_data(zero, 16, false);
    }
    static void choose(kel_one_check_box* box, int i) {
        box->set_selected(i);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A pattern entered in a hex field.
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
    static int y_of(kel_obj* o) {
        lv_obj_update_layout(o->obj);
        return o->get_y();
    }
    static int bottom_of(kel_obj* o) {
        lv_obj_update_layout(o->obj);
        return o->get_y2();
    }
    static std::vector<std::string> prompts() {
        std::vector<std::string> out;
        PromptItem item;
        for (bool tip : {false, true})
            if (PromptManager::instance().pop_all(&item, tip))
                out.push_back(item.text);
        return out;
    }
};

// ------------------------------------------------------------------------------------- I2C

TEST_F(BusViewTest, I2cConditionShowsItsBands) {
    auto* v = new kel_trigger_i2c(band);
    struct Case {
        int condition;
        bool direction, address_band, data_band;
    };
    for (const Case c :
         {Case{0, false, false, false}, Case{1, false, false, false}, Case{2, false, false, false},
          Case{3, false, false, false}, Case{4, true, true, false}, Case{5, false, false, true},
          Case{6, true, true, true}}) {
        t->set_i2c_condition((uint8_t)c.condition, true);
        settle();
        EXPECT_EQ(v->condition->get_selected(), c.condition);
        EXPECT_EQ(!hidden(v->direction), c.direction) << "condition " << c.condition;
        EXPECT_EQ(!hidden(v->bands[2]), c.address_band) << "condition " << c.condition;
        EXPECT_EQ(!hidden(v->bands[3]), c.data_band) << "condition " << c.condition;
        for (kel_obj* o : {(kel_obj*)v->bands[0], (kel_obj*)v->bands[1], (kel_obj*)v->scl_source,
                           (kel_obj*)v->sda_source, (kel_obj*)v->scl_level, (kel_obj*)v->condition})
            EXPECT_FALSE(hidden(o)) << "condition " << c.condition;
        if (c.condition == 5)
            EXPECT_EQ(y_of(v->bands[3]), bottom_of(v->bands[1]) + 10)
                << "data band right under the condition";
        if (c.condition == 6) {
            EXPECT_EQ(y_of(v->bands[2]), bottom_of(v->bands[1]) + 10);
            EXPECT_EQ(y_of(v->bands[3]), bottom_of(v->bands[2]) + 10) << "address band, then data band";
        }
    }
    // Picked on the page as well.
    pick(v->condition, 5);
    EXPECT_EQ(t->get_i2c_condition(), 5);
    EXPECT_TRUE(hidden(v->bands[2]));
    v->close();
}

TEST_F(BusViewTest, I2cAddressWidthAndDataBytes) {
    const unsigned char addr[2] = {0x55, 0x03};
    t->set_i2c_addr(addr, 2, false);
    auto* v = new kel_trigger_i2c(band);
    EXPECT_EQ(v->address->get_hex_box()->bits, 7);
    choose(v->addr_width, 1);
    EXPECT_EQ(t->get_i2c_addr_wide(), 1);
    EXPECT_EQ(v->address->get_hex_box()->bits, 10);
    choose(v->addr_width, 0);
    EXPECT_EQ(v->address->get_hex_box()->bits, 7);
    EXPECT_EQ(t->get_i2c_addr()[0], 0x55) << "the stored bytes stay";
    EXPECT_EQ(t->get_i2c_addr()[1], 0x03);

    enter(v->address, {0x50}, {0x0F});
    EXPECT_EQ(t->get_i2c_addr()[0], 0x50);
    EXPECT_EQ(t->get_i2c_addr_mask()[0], 0x0F);

    pick(v->data_bytes, 4);
    EXPECT_EQ(t->get_i2c_data_wide(), 4);
    EXPECT_EQ(v->data->get_hex_box()->groups, 5);
    // Observers of the pair: the mask is written quietly, the value with one notification,
    // which then finds the mask already in place.
    struct Observer : kel_obj {
        TriggerControl* t = nullptr;
        int updates = 0;
        unsigned char mask_seen = 0;
        void cb(kas_event_t*) {
            updates++;
            mask_seen = t->get_i2c_data_mask()[4];
        }
    } on_value, on_mask;
    on_value.t = on_mask.t = t;
    kel_obj* value_view = kel_obj_sample::wrap(lv_obj_create(band->obj));
    kel_obj* mask_view = kel_obj_sample::wrap(lv_obj_create(band->obj));
    value_view->add_event(get_event_update(), &on_value, &Observer::cb);
    mask_view->add_event(get_event_update(), &on_mask, &Observer::cb);
    t->bind_i2c_data(value_view);
    t->bind_i2c_data_mask(mask_view);
    enter(v->data, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0xF0});
    settle();
    EXPECT_EQ(on_value.updates, 1);
    EXPECT_EQ(on_value.mask_seen, 0xF0);
    EXPECT_EQ(on_mask.updates, 0);
    t->unbind_i2c_data(value_view);
    t->unbind_i2c_data_mask(mask_view);
    const auto d = t->get_i2c_data(), m = t->get_i2c_data_mask();
    EXPECT_EQ(std::vector<int>(d.begin(), d.end()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector<int>(m.begin(), m.end()), (std::vector<int>{0, 0, 0, 0, 0xF0}));

    t->set_i2c_data_wide(1, true); // written elsewhere
    settle();
    EXPECT_EQ(v->data->get_hex_box()->groups, 2);
    EXPECT_EQ(v->data_bytes->get_selected(), 1);
    v->close();
}

// ------------------------------------------------------------------------------------- I3C

TEST_F(BusViewTest, I3cMethodShowsItsFieldsInTheGrid) {
    auto* v = new kel_trigger_i3c(band);
    pick(v->method, 7);
    EXPECT_EQ(t->get_i3c_trigger_method(), 7);
    for (kel_obj* o :
         {(kel_obj*)v->direction, (kel_obj*)v->address, (kel_obj*)v->byte_count, (kel_obj*)v->data})
        EXPECT_FALSE(hidden(o));
    EXPECT_TRUE(hidden(v->command_code));
    EXPECT_TRUE(hidden(v->hdr_word));
    const int h = v->get_width() / 2;
    EXPECT_EQ(v->direction->get_x(), 10);
    EXPECT_EQ(v->address->get_x(), 10 + h);
    EXPECT_EQ(v->direction->get_y(), v->address->get_y()) << "first grid row";
    EXPECT_EQ(v->direction->get_y(), bottom_of(v->method) + 20) << "under the method list";
    EXPECT_EQ(v->byte_count->get_y(), v->data->get_y()) << "second grid row";
    EXPECT_GT(v->byte_count->get_y(), v->direction->get_y());
    EXPECT_EQ(v->byte_count->get_x(), 10);

    // A method without fields, and 23, which the cell admits but which is no method.
    for (int m : {3, 23}) {
        t->set_i3c_trigger_method((uint8_t)m, true);
        settle();
        for (kel_obj* o : {(kel_obj*)v->direction, (kel_obj*)v->command_code, (kel_obj*)v->address,
                           (kel_obj*)v->hdr_word, (kel_obj*)v->byte_count, (kel_obj*)v->data})
            EXPECT_TRUE(hidden(o)) << "method " << m;
    }
    v->close();
}

TEST_F(BusViewTest, I3cByteCountRules) {
    t->set_i3c_bytes_num(3, false);
    auto* v = new kel_trigger_i3c(band);
    EXPECT_EQ(v->data->get_hex_box()->bits, 24);
    pick(v->method, 18); // an HDR method: at most two bytes
    EXPECT_EQ(t->get_i3c_bytes_num(), 2);
    EXPECT_EQ(v->data->get_hex_box()->bits, 16);
    EXPECT_EQ(v->byte_count->max_value, 2);

    pick(v->method, 6);
    type_into(v->byte_count, "2");
    EXPECT_EQ(t->get_i3c_bytes_num(), 2);
    enter(v->data, {0x11, 0x22, 0x33, 0x44}, {0, 0, 0, 0});
    const auto d = t->get_i3c_sdr_data(), m = t->get_i3c_sdr_data_mask();
    EXPECT_EQ(d[0], 0x11);
    EXPECT_EQ(d[1], 0x22);
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[1], 0);
    EXPECT_EQ(m[2], 0xFF) << "bytes past the count are don't care";
    EXPECT_EQ(m[3], 0xFF);
    v->close();
}

TEST_F(BusViewTest, I3cI2cModeMapsItsEntries) {
    t->set_i3c_trigger_method(15, false);
    auto* v = new kel_trigger_i3c(band);
    EXPECT_TRUE(hidden(v->i2c_method));
    choose(v->mode, 1);
    settle();
    EXPECT_EQ(t->get_i3c_modes(), 1);
    EXPECT_EQ(t->get_i3c_trigger_method(), 0) << "an I3C-only method gives way";
    EXPECT_EQ(v->i2c_method->get_selected(), 0);
    EXPECT_FALSE(hidden(v->i2c_method));
    EXPECT_TRUE(hidden(v->method));
    EXPECT_STREQ(v->i2c_method->get_text(3), v->method->get_text(5)) << "choices taken by position";

    pick(v->i2c_method, 3);
    EXPECT_EQ(t->get_i3c_trigger_method(), 5);
    EXPECT_FALSE(hidden(v->direction));
    EXPECT_FALSE(hidden(v->address));
    v->close();
}

TEST_F(BusViewTest, I3cShortMethodEntryFallsBackForMissingPositions) {
    const std::string menu = root.host(std::string(LANGUAGE_ROOT) + "/LNG_00/Menu.txt");
    std::ifstream in(menu);
    std::stringstream all;
    all << in.rdbuf();
    const std::string original = all.str();
    std::ofstream(menu) << std::regex_replace(original, std::regex("MENU TRIGGER_I3C>"),
                                              "MENU TRIGGER_GONE>");
    auto* v = new kel_trigger_i3c(band);
    std::ofstream(menu) << original;
    ASSERT_EQ(v->i2c_method->get_count(), 7);
    for (int i = 0; i < 7; i++)
        EXPECT_STREQ(v->i2c_method->get_text(i), "menu error") << i;
    v->close();
}

// ------------------------------------------------------------------------------------- I2S

TEST_F(BusViewTest, I2sFormatAndTypesChooseTheFields) {
    auto* v = new kel_trigger_i2s(band);
    pick(v->format, 3);
    EXPECT_EQ(t->get_i2s_format(), 3);
    pick(v->tdm_type, 0);
    EXPECT_TRUE(hidden(v->data));
    EXPECT_TRUE(hidden(v->tdm_channel));
    EXPECT_TRUE(hidden(v->ws_source));
    EXPECT_FALSE(hidden(v->sync_source));
    EXPECT_FALSE(hidden(v->bit_delay));
    pick(v->tdm_type, 2);
    EXPECT_EQ(t->get_i2s_tdm_type(), 2);
    EXPECT_FALSE(hidden(v->data));
    EXPECT_FALSE(hidden(v->tdm_channel));
    EXPECT_EQ(y_of(v->data), y_of(v->tdm_channel)) << "the data field in row 7";
    EXPECT_TRUE(hidden(v->audio_channel));

    pick(v->format, 0);
    pick(v->type, 0);
    EXPECT_TRUE(hidden(v->audio_channel));
    EXPECT_TRUE(hidden(v->data));
    EXPECT_TRUE(hidden(v->sync_source));
    EXPECT_FALSE(hidden(v->ws_source));
    pick(v->type, 1);
    EXPECT_FALSE(hidden(v->audio_channel));
    EXPECT_FALSE(hidden(v->data));
    EXPECT_EQ(y_of(v->data), y_of(v->type)) << "the data field in row 5";

    t->model().set_trigger_src(0, 2, 1, false); // CH2
    v->data_update_logic();
    EXPECT_FALSE(hidden(v->ws_level));
    t->model().set_trigger_src(0, 2, 7, false); // D3
    v->data_update_logic();
    EXPECT_TRUE(hidden(v->ws_level));
    v->close();
}

TEST_F(BusViewTest, I2sSlotGeometryStaysConsistent) {
    t->set_i2s_format(3, false);
    t->set_i2s_clk_bit_per_ch(24, false);
    t->set_i2s_data_bit_per_ch(24, false);
    t->set_i2s_bit_delay(20, false);
    auto* v = new kel_trigger_i2s(band);
    EXPECT_EQ(v->data->get_hex_box()->bits, 24);
    type_into(v->clock_bits, "16");
    EXPECT_EQ(t->get_i2s_clk_bit_per_ch(), 16);
    EXPECT_EQ(t->get_i2s_data_bit_per_ch(), 16);
    EXPECT_EQ(t->get_i2s_bit_delay(), 15) << "the delay stays below the clock bits";
    EXPECT_EQ(v->data->get_hex_box()->bits, 16) << "the data field follows the data bits";

    type_into(v->bit_delay, "20");
    EXPECT_EQ(t->get_i2s_bit_delay(), 15);
    type_into(v->bit_delay, "3");
    EXPECT_EQ(t->get_i2s_bit_delay(), 3);
    type_into(v->data_bits, "20");
    EXPECT_EQ(t->get_i2s_data_bit_per_ch(), 16);
    type_into(v->data_bits, "12");
    EXPECT_EQ(t->get_i2s_data_bit_per_ch(), 12);
    EXPECT_EQ(v->data->get_hex_box()->bits, 12);

    t->set_i2s_bit_len(20, true);
    t->set_i2s_format(0, true);
    settle();
    EXPECT_EQ(v->data->get_hex_box()->bits, 20) << "other formats: the bit length";

    enter(v->data, {0x34, 0x12, 0x0F}, {0x0F, 0, 0});
    EXPECT_EQ(t->get_i2s_data()[0], 0x34);
    EXPECT_EQ(t->get_i2s_data()[2], 0x0F);
    EXPECT_EQ(t->get_i2s_data_mask()[0], 0x0F);
    v->close();
}

// ---------------------------------------------------------------------------------- FlexRay

TEST_F(BusViewTest, FlexrayConditionLayouts) {
    auto* v = new kel_trigger_flexray(band);
    kel_obj* top[] = {v->source, v->polarity, v->level, v->condition, v->channel, v->bit_rate};
    kel_obj* conditional[] = {v->indicator,  v->indicator_bits, v->frame_id,   v->payload_len,
                              v->header_crc, v->cycle_count,    v->byte_len,   v->data,
                              v->offset,     v->byte_offset,    v->frame_type, v->error_type};
    pick(v->condition, 0);
    for (kel_obj* o : top)
        EXPECT_FALSE(hidden(o));
    for (kel_obj* o : conditional)
        EXPECT_TRUE(hidden(o));

    pick(v->condition, 3);
    EXPECT_FALSE(hidden(v->cycle_count));
    const int cx = v->cycle_count->get_x(), cy = v->cycle_count->get_y();
    EXPECT_EQ(cx, 10);
    for (int c : {9, 10}) {
        t->set_flexray_condition((uint8_t)c, true);
        settle();
        EXPECT_FALSE(hidden(v->cycle_count)) << "condition " << c << " keeps the layout";
        EXPECT_EQ(v->cycle_count->get_x(), cx);
        EXPECT_EQ(v->cycle_count->get_y(), cy);
        EXPECT_TRUE(hidden(v->data));
    }

    pick(v->condition, 5);
    EXPECT_FALSE(hidden(v->byte_len));
    EXPECT_FALSE(hidden(v->data));
    EXPECT_FALSE(hidden(v->offset));
    EXPECT_TRUE(hidden(v->byte_offset)) << "offset off";
    v->offset->set_checked(true);
    v->offset->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    settle();
    EXPECT_EQ(t->get_flexray_offset(), 1);
    EXPECT_FALSE(hidden(v->byte_offset));
    EXPECT_EQ(y_of(v->byte_offset), bottom_of(v->data) + 20) << "under the data";
    pick(v->condition, 6);
    EXPECT_FALSE(hidden(v->frame_id));
    EXPECT_EQ(y_of(v->frame_id), bottom_of(v->offset) + 20);
    pick(v->condition, 7);
    EXPECT_TRUE(hidden(v->byte_offset));
    EXPECT_FALSE(hidden(v->frame_type));
    v->close();
}

TEST_F(BusViewTest, FlexrayBitRateEntries) {
    auto* v = new kel_trigger_flexray(band);
    t->set_flexray_bit_rate(5000000, true);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), 1);
    t->set_flexray_bit_rate(7000000, true);
    settle();
    EXPECT_EQ(v->bit_rate->get_selected(), kel_trigger_flexray::kCustomRate);
    EXPECT_DOUBLE_EQ(v->bit_rate->get_custom_value(), 7000000);

    t->set_flexray_bit_rate(10000000, true);
    settle();
    pick(v->bit_rate, kel_trigger_flexray::kCustomRate);
    v->bit_rate->custom_edit->close_keyboard();
    settle();
    EXPECT_EQ(t->get_flexray_bit_rate(), 10000000u);
    EXPECT_EQ(v->bit_rate->get_selected(), 2) << "back on the entry of the rate in force";

    pick(v->bit_rate, 0);
    EXPECT_EQ(t->get_flexray_bit_rate(), 2500000u);
    v->close();
}

TEST_F(BusViewTest, FlexrayPatternsAndLimits) {
    auto* v = new kel_trigger_flexray(band);
    pick(v->condition, 5);
    type_into(v->byte_len, "16");
    EXPECT_EQ(t->get_flexray_byte_len(), 16);
    EXPECT_EQ(v->data->get_hex_box()->groups, 16);
    std::vector<uint8_t> pattern(16);
    for (int i = 0; i < 16; i++)
        pattern[i] = (uint8_t)(0x10 + i);
    enter(v->data, pattern, {});
    type_into(v->byte_len, "3");
    EXPECT_EQ(v->data->get_hex_box()->groups, 3);
    const auto stored = t->get_flexray_data();
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), pattern) << "the pattern stays whole";

    prompts();
    enter(v->cycle_count, {64}, {0});
    EXPECT_EQ(t->get_flexray_cycle_num(), 63);
    EXPECT_EQ(prompts(),
              std::vector<std::string>{LanguagePromptMessage::instance().get_text("MSG_WARNING_LIMIT")});
    enter(v->cycle_count, {5}, {0x01});
    EXPECT_EQ(t->get_flexray_cycle_num(), 5);
    EXPECT_EQ(t->get_flexray_cycle_num_mask(), 1);
    EXPECT_TRUE(prompts().empty());

    enter(v->frame_id, {0x34, 0x05}, {0x00, 0x04});
    EXPECT_EQ(t->get_flexray_id()[0], 0x34);
    EXPECT_EQ(t->get_flexray_id()[1], 0x05);
    EXPECT_EQ(t->get_flexray_id_mask()[1], 0x04);
    enter(v->indicator_bits, {0x15}, {0x02});
    EXPECT_EQ(t->get_flexray_indicator_bit(), 0x15);
    EXPECT_EQ(t->get_flexray_indicator_bit_mask(), 0x02);
    v->close();
}

TEST_F(BusViewTest, BusViewsJoinTheFactory) {
    register_trigger_views();
    auto& m = trigger_view_makers();
    for (int code : {TRIG_TYPE_I2C, TRIG_TYPE_I3C, TRIG_TYPE_I2S, TRIG_TYPE_FLEXRAY}) {
        ASSERT_NE(m[code], nullptr) << code;
        kel_trigger_conf_base* v = m[code](band);
        EXPECT_STRNE(v->item_caption(1), "without menu") << trigger_type_entry_of(code).page;
        v->close();
        settle();
    }
}

} // namespace
} // namespace osc::test
