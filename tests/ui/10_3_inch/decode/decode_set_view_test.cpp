// The DECODE window, the bus strips, the source and level boxes and the UART page on the memory
// display: the cells each control sets (and whether it notifies), and what each shows.
#include "tests/ui/10_3_inch/decode/decode_ui_fixture.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "ui/10_3_inch/decode/kel_decode_bus.h"
#include "ui/10_3_inch/decode/kel_decode_can.h"
#include "ui/10_3_inch/decode/kel_decode_can_fd.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/y_scale_table.h"
#include "ui/10_3_inch/decode/kel_decode_1553.h"
#include "ui/10_3_inch/decode/kel_decode_arinc429.h"
#include "ui/10_3_inch/decode/kel_decode_can_xl.h"
#include "ui/10_3_inch/decode/kel_decode_flexray.h"
#include "ui/10_3_inch/decode/kel_decode_i2s.h"
#include "ui/10_3_inch/decode/kel_decode_i3c.h"
#include "ui/10_3_inch/decode/kel_decode_manchester.h"
#include "ui/10_3_inch/decode/kel_decode_sent.h"
#include "widgets/kel_knob_box_unit.h"
#include "ui/10_3_inch/decode/kel_decode_i2c.h"
#include "ui/10_3_inch/decode/kel_decode_lin.h"
#include "ui/10_3_inch/decode/kel_decode_spi.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_page.h"
#include "ui/10_3_inch/decode/kel_decode_set_view.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "ui/10_3_inch/decode/kel_decode_uart.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_switch.h"
#include "widgets/logic_analyzer_links.h"
#include "tests/support/test_hooks.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace osc::test {
namespace {

std::string& help_topic() {
    static std::string t;
    return t;
}

class DecodeSetViewTest : public DecodeUiTest {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        DecodeUiTest::SetUp();
        register_decode_pages();
        for (int b = 0; b < 4; ++b) {
            dc->set_decode_bus_switch(b, false, false);
            dc->set_uart_baudrate(b, 9600, false);
            dc->set_bus_line_pos(b, 0, false);
        }
        dc->set_active_bus_id(0, false);
        fakes.install(get_help_services().open_help, [](const char* key) { help_topic() = key ? key : "(none)"; });
        help_topic() = "";
    }
    void TearDown() override {
        dc->set_push(nullptr);
        get_logic_analyzer_links() = logic_analyzer_links{};
        if (kel_decode_set_view::instance())
            kel_decode_set_view::new_del_instance(nullptr);
        DecodeUiTest::TearDown();
    }
    kel_decode_set_view* open() {
        kel_decode_set_view* v = kel_decode_set_view::new_del_instance(gScreen());
        deliver();
        return v;
    }
    kel_decode_uart* uart_page(kel_decode_set_view* v) { return dynamic_cast<kel_decode_uart*>(v->page); }
    // The window opened on bus 0 set to type, and its page as Page.
    template <class Page>
    Page* open_page(eDecodeType type) {
        if (kel_decode_set_view::instance())
            kel_decode_set_view::new_del_instance(nullptr);
        dc->set_decode_type(0, type, false);
        kel_decode_set_view* v = open();
        return v ? dynamic_cast<Page*>(v->page) : nullptr;
    }
    // Records the commands the controller marks from now on.
    void record_pushes() {
        pushed.clear();
        dc->set_push([this](int id) {
            pushed.push_back(id);
            return true;
        });
    }
    // A user's choice: the item, then the value-changed event.
    static void choose(kel_obj* w, int item) {
        if (auto* b = dynamic_cast<kel_one_check_box*>(w))
            b->set_selected(item);
        else if (auto* d = dynamic_cast<kel_drop_btn_title*>(w))
            d->set_selected(item);
        lv_event_send(w->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A number typed into a box (the keyboard's commit event).
    static void type_number(kel_knob_box_num* box, int v) {
        std::snprintf(box->result_buf, sizeof box->result_buf, "%d", v);
        lv_event_send(box->obj, static_cast<lv_event_code_t>(get_event_keyboard()), nullptr);
    }
    // Whether a store left notifications queued (delivering them).
    static bool notified() {
        const bool any = kel_obj::queued_updates() > 0;
        deliver();
        return any;
    }

    std::vector<int> pushed;
};

TEST_F(DecodeSetViewTest, ChoosingABusEditsIt) {
    dc->set_decode_bus_switch(3, true, false);
    kel_decode_set_view* v = open();
    ASSERT_NE(v, nullptr);
    v->bus_buttons->set_selected(3);
    v->select_bus();
    deliver();
    EXPECT_EQ(dc->get_decode_bus_id(), 3);
    EXPECT_EQ(dc->get_active_bus_id(), 3);
    EXPECT_TRUE(v->bus_switch->is_checked());
    ASSERT_NE(uart_page(v), nullptr);

    // Only UART, I2C, SPI, CAN and LIN are offered.
    const auto& hidden = v->protocol->get_drop_btn()->hidden_ids;
    for (int t = 0; t <= DECODE_TYPE_LAST; ++t)
        EXPECT_EQ(std::count(hidden.begin(), hidden.end(), t) == 0, decode_protocol_offered(t)) << t;
    EXPECT_TRUE(decode_protocol_offered(DECODE_TYPE_LIN));
    EXPECT_FALSE(decode_protocol_offered(DECODE_TYPE_SENT));
}

TEST_F(DecodeSetViewTest, APressOutsideWithinTheWaveformAreaClosesIt) {
    ASSERT_NE(open(), nullptr);
    window_press_dispatch(5, 560);
    deliver();
    EXPECT_NE(kel_decode_set_view::instance(), nullptr) << "below the waveform area";
    window_press_dispatch(5, 300);
    deliver();
    EXPECT_EQ(kel_decode_set_view::instance(), nullptr);
    EXPECT_NE(open(), nullptr) << "the next toggle opens it again";
}

// An event list's settings button edits the list's bus in the DECODE window, and a second press
// closes the window again.
TEST_F(DecodeSetViewTest, AnEventListsSettingsButtonTogglesTheWindowOnItsBus) {
    dc->set_decode_bus_switch(2, true, false);
    kel_event_list_dcd_uart* list = open_uart(2);
    list->on_setting();
    deliver();
    kel_decode_set_view* v = kel_decode_set_view::instance();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(dc->get_decode_bus_id(), 2);
    EXPECT_EQ(v->bus_buttons->get_selected(), 2);
    list->on_setting();
    deliver();
    EXPECT_EQ(kel_decode_set_view::instance(), nullptr);
}

TEST_F(DecodeSetViewTest, ScanModeShowsTheBusOffWithoutChangingIt) {
    dc->set_decode_bus_switch(0, true, false);
    dc->set_event_list_switch(0, DECODE_ON, false);
    kel_decode_set_view* v = open();
    scan = true;
    v->update_scan_state();
    EXPECT_FALSE(v->bus_switch->is_checked());
    ASSERT_NE(v->bus_switch->disabled_overlay, nullptr);
    EXPECT_FALSE(v->bus_switch->disabled_overlay->has_flag(LV_OBJ_FLAG_HIDDEN)) << "cannot be touched";
    EXPECT_FALSE(v->list_switch->is_checked());
    EXPECT_EQ(dc->get_bus_switch(0), DECODE_ON) << "the cell keeps its value";
    scan = false;
    v->update_scan_state();
    EXPECT_TRUE(v->bus_switch->is_checked());
    EXPECT_TRUE(v->list_switch->is_checked());
    EXPECT_TRUE(v->bus_switch->disabled_overlay->has_flag(LV_OBJ_FLAG_HIDDEN));
}

TEST_F(DecodeSetViewTest, HelpOpensTheProtocolsTopic) {
    kel_decode_set_view* v = open();
    v->on_help();
    EXPECT_EQ(help_topic(), "RS232_DE");
    dc->set_decode_type(0, DECODE_TYPE_CAN_XL, false);
    v->on_help();
    EXPECT_EQ(help_topic(), "") << "the help window without a topic";
}

TEST_F(DecodeSetViewTest, ARemoteTypeChangeReplacesThePageAfterTheDelivery) {
    ASSERT_TRUE(lock_order::checking());
    kel_decode_set_view* v = open();
    ASSERT_NE(uart_page(v), nullptr);
    dc->set_decode_type(0, DECODE_TYPE_SENT, true); // as a remote command does
    deliver();
    EXPECT_NE(dynamic_cast<kel_decode_sent*>(v->page), nullptr) << "the SENT page";
    EXPECT_EQ(v->protocol->get_selected(), DECODE_TYPE_SENT);
}

TEST_F(DecodeSetViewTest, BusStripsFollowTheAreaAndStayInIt) {
    dc->set_bus_line_pos(1, 300, false);
    dc->set_decode_bus_switch(1, true, false);
    auto* strip = new kel_decode_bus(main_win, 1);
    const std::int16_t area[4] = {3, 3, 1000, 254};
    strip->set_area(area);
    EXPECT_EQ(dc->get_bus_max_pos(), 200);
    EXPECT_EQ(dc->get_bus_line_pos(1), 200);
    strip->drag_to(10, -40);
    EXPECT_EQ(dc->get_bus_line_pos(1), 3) << "dragged above the area: its top";
    EXPECT_FALSE(strip->has_flag(LV_OBJ_FLAG_HIDDEN));
    dc->set_decode_bus_switch(1, false, true);
    deliver();
    EXPECT_TRUE(strip->has_flag(LV_OBJ_FLAG_HIDDEN)) << "shown only while the bus is on";
}

TEST_F(DecodeSetViewTest, UartBitRatePresetsAndCustomRates) {
    dc->set_uart_baudrate(0, 115200, false);
    kel_decode_set_view* v = open();
    kel_decode_uart* p = uart_page(v);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bit_rate->get_selected(), 6) << "the last preset";
    dc->set_uart_baudrate(0, 1000000, true);
    deliver();
    EXPECT_EQ(p->bit_rate->get_selected(), 7);
    EXPECT_EQ(p->bit_rate->get_custom_value(), 1000000);
    // Choosing the custom item keeps the rate.
    p->bit_rate->set_selected(7);
    lv_event_send(p->bit_rate->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_uart_baudrate(0), 1000000u);
    p->bit_rate->set_selected(2);
    lv_event_send(p->bit_rate->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_uart_baudrate(0), 9600u);
    // Parity on bus 2 changes bus 2 only.
    dc->set_decode_bus_id(2, true);
    deliver();
    p->parity->set_selected(2);
    lv_event_send(p->parity->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_uart_parity(2), UART_PARITY_EVEN);
    EXPECT_EQ(dc->get_uart_parity(0), UART_PARITY_NONE);
}

TEST_F(DecodeSetViewTest, SourceBoxesFollowTheLogicAnalyzer) {
    fakes.install(get_logic_analyzer_links().get_la_active, [](int) { return true; });
    dc->set_decode_src(0, 0, 7, false); // D3
    auto* src = new kel_decode_source(gScreen(), "RX", 145, true, 0, false);
    auto* lvl = new kel_decode_level(gScreen(), "Level", 0, 0);
    EXPECT_EQ(src->get_selected(), 7);
    EXPECT_TRUE(lvl->has_flag(LV_OBJ_FLAG_HIDDEN)) << "a digital line has no threshold";

    // A box without digital sources opened on D0 stores CH1, with notification.
    dc->set_decode_src(0, 1, 4, false);
    auto* analog = new kel_decode_source(gScreen(), "SDA", 145, false, 1, false);
    EXPECT_EQ(dc->get_decode_src(0, 1), 0);
    EXPECT_EQ(analog->get_selected(), 0);
    EXPECT_GT(kel_obj::queued_updates(), 0u);

    // SPI without idle framing: no threshold for the chip select (line 2).
    dc->set_decode_type(0, DECODE_TYPE_SPI, false);
    dc->set_spi_idle(0, SPI_FRAME_TIMEOUT, false);
    dc->set_decode_src(0, 2, 2, false);
    auto* cs = new kel_decode_level(gScreen(), "CS", 2, 0);
    EXPECT_TRUE(cs->has_flag(LV_OBJ_FLAG_HIDDEN));

    // A knob press changes nothing.
    dc->set_decode_src(0, 0, 0, false);
    lvl->update_display();
    const std::int16_t before = dc->get_decode_level(0, 0);
    lvl->event_value = kel_knob_box::kPressed;
    lv_event_send(lvl->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_decode_level(0, 0), before);
}

TEST_F(DecodeSetViewTest, I2cPageStoresTheAddressWidthOfTheEditedBus) {
    dc->set_decode_type(1, DECODE_TYPE_I2C, false);
    dc->set_decode_bus_id(1, false);
    kel_decode_set_view* v = open();
    auto* p = dynamic_cast<kel_decode_i2c*>(v->page);
    ASSERT_NE(p, nullptr);
    p->address_width->set_selected(1);
    lv_event_send(p->address_width->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_i2c_direction(1), I2C_ADDR_10BIT);
    EXPECT_EQ(dc->get_i2c_direction(0), I2C_ADDR_7BIT);
}

TEST_F(DecodeSetViewTest, CanPageShowsStandardAndCustomRates) {
    dc->set_decode_type(0, DECODE_TYPE_CAN, false);
    dc->set_can_bit_rate(0, 500000, false);
    kel_decode_set_view* v = open();
    auto* p = dynamic_cast<kel_decode_can*>(v->page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bit_rate->get_selected(), 15);
    dc->set_can_bit_rate(0, 600000, true);
    deliver();
    EXPECT_EQ(p->bit_rate->get_selected(), 23);
    EXPECT_EQ(p->bit_rate->get_custom_value(), 600000);
    p->bit_rate->set_selected(23);
    lv_event_send(p->bit_rate->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_can_bit_rate(0), 600000u) << "the custom item keeps the rate";
}

TEST_F(DecodeSetViewTest, LinPageRatesAndTheDataLengthSwitch) {
    dc->set_decode_type(0, DECODE_TYPE_LIN, false);
    dc->set_lin_bit_rate(0, 10417, false);
    dc->set_lin_data_len_switch(0, DECODE_OFF, false);
    kel_decode_set_view* v = open();
    auto* p = dynamic_cast<kel_decode_lin*>(v->page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bit_rate->get_selected(), 4);
    dc->set_lin_bit_rate(0, 19200, true);
    deliver();
    EXPECT_EQ(p->bit_rate->get_selected(), 5);
    EXPECT_TRUE(p->data_len->has_flag(LV_OBJ_FLAG_HIDDEN));
    p->data_len_switch->set_checked(true);
    lv_event_send(p->data_len_switch->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_EQ(dc->get_lin_data_len_switch(0), DECODE_ON);
    EXPECT_FALSE(p->data_len->has_flag(LV_OBJ_FLAG_HIDDEN));
}

TEST_F(DecodeSetViewTest, CanFdPageDataRatesAndSamplePoint) {
    dc->set_decode_type(0, DECODE_TYPE_CAN_FD, false);
    dc->set_can_fd_fd_bit_rate(0, 1000000, false);
    kel_decode_set_view* v = open();
    auto* p = dynamic_cast<kel_decode_can_fd*>(v->page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->data_rate->get_selected(), 3);
    dc->set_can_fd_fd_bit_rate(0, 9000000, true);
    deliver();
    EXPECT_EQ(p->data_rate->get_selected(), 10);
    // The custom data-rate item stores the value its field shows.
    p->data_rate->set_custom_value(3000000);
    p->data_rate->set_selected(10);
    lv_event_send(p->data_rate->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_can_fd_fd_bit_rate(0), 3000000u);
    dc->set_can_fd_sample(0, 95, true);
    EXPECT_EQ(dc->get_can_fd_sample(0), 90) << "held to 90";
}

TEST_F(DecodeSetViewTest, SpiFramingSwapsIdleTimeAndChipSelect) {
    dc->set_decode_type(0, DECODE_TYPE_SPI, false);
    dc->set_spi_idle(0, SPI_FRAME_CS, false);
    dc->set_spi_idle_time(0, 15, false);
    kel_decode_set_view* v = open();
    auto* p = dynamic_cast<kel_decode_spi*>(v->page);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->idle_time->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(p->cs->has_flag(LV_OBJ_FLAG_HIDDEN));
    p->framing->set_selected(0);
    lv_event_send(p->framing->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_EQ(dc->get_spi_idle(0), SPI_FRAME_TIMEOUT);
    EXPECT_FALSE(p->idle_time->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(p->cs->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(p->cs_level->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_NEAR(p->idle_time->get_time_seconds(), 96e-9, 1e-12) << "15 counts of 6.4 ns";
    dc->set_spi_idle_time(0, 156250000, true);
    deliver();
    EXPECT_NEAR(p->idle_time->get_time_seconds(), 1.0, 1e-9);
}

TEST_F(DecodeSetViewTest, EveryProtocolHasItsPage) {
    const struct {
        eDecodeType type;
        bool (*is)(kel_obj*);
    } pages[] = {
        {DECODE_TYPE_FLEXRAY, [](kel_obj* p) { return dynamic_cast<kel_decode_flexray*>(p) != nullptr; }},
        {DECODE_TYPE_I2S, [](kel_obj* p) { return dynamic_cast<kel_decode_i2s*>(p) != nullptr; }},
        {DECODE_TYPE_MIL1553, [](kel_obj* p) { return dynamic_cast<kel_decode_1553*>(p) != nullptr; }},
        {DECODE_TYPE_MANCHESTER, [](kel_obj* p) { return dynamic_cast<kel_decode_manchester*>(p) != nullptr; }},
        {DECODE_TYPE_SENT, [](kel_obj* p) { return dynamic_cast<kel_decode_sent*>(p) != nullptr; }},
        {DECODE_TYPE_ARINC429, [](kel_obj* p) { return dynamic_cast<kel_decode_arinc429*>(p) != nullptr; }},
        {DECODE_TYPE_1WIRE, [](kel_obj* p) { return dynamic_cast<kel_decode_1_wire*>(p) != nullptr; }},
        {DECODE_TYPE_I3C, [](kel_obj* p) { return dynamic_cast<kel_decode_i3c*>(p) != nullptr; }},
        {DECODE_TYPE_CAN_XL, [](kel_obj* p) { return dynamic_cast<kel_decode_can_xl*>(p) != nullptr; }},
    };
    kel_decode_set_view* v = open();
    for (const auto& c : pages) {
        record_pushes();
        dc->set_decode_type(0, c.type, true); // as a remote command does
        deliver();
        EXPECT_TRUE(c.is(v->page)) << c.type;
        EXPECT_EQ(v->protocol->get_selected(), c.type);
        EXPECT_EQ(pushed.front(), kHwCmdDecodeType) << "a type change marks 31";
    }
    // A page of the window's own language texts, not the fallbacks.
    auto* sent = dynamic_cast<kel_decode_page*>(v->page);
    ASSERT_NE(sent, nullptr);
    EXPECT_STRNE(sent->item_caption(0), "without menu");
}

TEST_F(DecodeSetViewTest, CanXlRatesTypedOnAPresetStoreThePreset) {
    dc->set_can_xl_bit_rate(0, 20000000, false);
    auto* p = open_page<kel_decode_can_xl>(DECODE_TYPE_CAN_XL);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rates[2]->get_selected(), 11);
    dc->set_can_xl_bit_rate(0, 12000000, true);
    deliver();
    EXPECT_EQ(p->rates[2]->get_selected(), 12);
    EXPECT_EQ(p->rates[2]->get_custom_value(), 12000000);
    // A rate below the keyboard's 1000000 set remotely still shows in the custom field.
    dc->set_can_xl_bit_rate(0, 5000, true);
    deliver();
    EXPECT_EQ(p->rates[2]->get_custom_value(), 5000);

    record_pushes();
    p->rates[0]->select_item(15);
    p->rates[0]->set_custom_value(777000);
    lv_event_send(p->rates[0]->obj, static_cast<lv_event_code_t>(get_event_keyboard()), nullptr);
    EXPECT_EQ(dc->get_can_xl_std_bit_rate(0), 500000u) << "typing on a preset stores the preset";
    EXPECT_TRUE(notified());
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});
    p->rates[1]->select_item(10);
    p->rates[1]->set_custom_value(3000000);
    lv_event_send(p->rates[1]->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_can_xl_fd_bit_rate(0), 3000000u) << "the custom item stores its field";
    deliver();

    p->sample_pos->set_value(70);
    lv_event_send(p->sample_pos->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_can_xl_sample_pos(0), 70);
    EXPECT_FALSE(notified()) << "the sample position is stored quietly";
}

TEST_F(DecodeSetViewTest, Mil1553AndOneWireChoicesNotify) {
    dc->set_mil1553_type(0, 6, false);
    auto* p = open_page<kel_decode_1553>(DECODE_TYPE_MIL1553);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type->get_selected(), 6);
    EXPECT_EQ(p->level1->level, 1) << "1553 has two thresholds";
    record_pushes();
    choose(p->polarity, 1);
    EXPECT_EQ(dc->get_mil1553_polarity(0), 1);
    EXPECT_TRUE(notified());
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});
    dc->set_mil1553_type(0, 2, true);
    deliver();
    EXPECT_EQ(p->type->get_selected(), 2) << "a remote change re-selects the box";

    auto* w = open_page<kel_decode_1_wire>(DECODE_TYPE_1WIRE);
    ASSERT_NE(w, nullptr);
    choose(w->speed_mode, 1);
    EXPECT_EQ(dc->get_wire_1_speed_mode(0), 1);
    EXPECT_TRUE(notified());
}

TEST_F(DecodeSetViewTest, SourceBoxesOfferDigitalChannelsWherePagesAllowThem) {
    fakes.install(get_logic_analyzer_links().get_la_active, [](int) { return true; });
    dc->set_decode_src(0, 0, 9, false); // D5
    auto* w = open_page<kel_decode_1_wire>(DECODE_TYPE_1WIRE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->source->get_selected(), 9);
    EXPECT_TRUE(w->level->has_flag(LV_OBJ_FLAG_HIDDEN));
    auto* a = open_page<kel_decode_arinc429>(DECODE_TYPE_ARINC429);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(dc->get_decode_src(0, 0), 0) << "ARINC 429 takes analog sources only";
}

TEST_F(DecodeSetViewTest, Arinc429RatesAndTheCustomItem) {
    dc->set_arinc429_speed(0, 12500, false);
    auto* p = open_page<kel_decode_arinc429>(DECODE_TYPE_ARINC429);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rate->get_selected(), 1);
    dc->set_arinc429_speed(0, 50000, true);
    deliver();
    EXPECT_EQ(p->rate->get_selected(), 2);
    EXPECT_EQ(p->rate->get_custom_value(), 50000);
    // A typed rate counts only while the custom item is chosen.
    p->rate->select_item(0);
    p->rate->set_custom_value(70000);
    lv_event_send(p->rate->obj, static_cast<lv_event_code_t>(get_event_keyboard()), nullptr);
    EXPECT_EQ(dc->get_arinc429_speed(0), 50000u);
    choose(p->rate, 0);
    EXPECT_EQ(dc->get_arinc429_speed(0), 100000u);
    deliver();
    // The custom item on 100000 stores it again and the box returns to the first item.
    choose(p->rate, 2);
    EXPECT_TRUE(notified());
    EXPECT_EQ(dc->get_arinc429_speed(0), 100000u);
    EXPECT_EQ(p->rate->get_selected(), 0);
}

TEST_F(DecodeSetViewTest, FlexrayPresetsAreQuietAndTheBusChangeRefreshesInPlace) {
    dc->set_flexray_bit_rate(0, 4000000, false);
    dc->set_flexray_bit_rate(2, 10000000, false);
    auto* p = open_page<kel_decode_flexray>(DECODE_TYPE_FLEXRAY);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rate->get_selected(), 3);
    EXPECT_EQ(p->rate->get_custom_value(), 4000000);
    record_pushes();
    choose(p->rate, 1);
    EXPECT_EQ(dc->get_flexray_bit_rate(0), 5000000u);
    EXPECT_FALSE(notified()) << "a preset is stored without notification";
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});
    choose(p->rate, 3);
    p->rate->set_custom_value(8000000);
    lv_event_send(p->rate->obj, static_cast<lv_event_code_t>(get_event_keyboard()), nullptr);
    deliver();
    EXPECT_EQ(dc->get_flexray_bit_rate(0), 8000000u);
    EXPECT_EQ(p->rate->get_selected(), 3);
    // The edited bus changes without a new page.
    dc->set_decode_bus_id(2, true);
    deliver();
    EXPECT_EQ(p->rate->get_selected(), 2);
}

TEST_F(DecodeSetViewTest, I2sFormatSwapsTheLinesAndLengthsFollowTheClockBits) {
    auto* p = open_page<kel_decode_i2s>(DECODE_TYPE_I2S);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->source2->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(p->source3->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(p->level3->has_flag(LV_OBJ_FLAG_HIDDEN));
    choose(p->format, 3);
    deliver();
    EXPECT_EQ(dc->get_i2s_format(0), 3);
    for (kel_obj* w : {static_cast<kel_obj*>(p->source2), static_cast<kel_obj*>(p->ws_polarity),
                       static_cast<kel_obj*>(p->level2), static_cast<kel_obj*>(p->bit_len)})
        EXPECT_TRUE(w->has_flag(LV_OBJ_FLAG_HIDDEN));
    for (kel_obj* w : {static_cast<kel_obj*>(p->source3), static_cast<kel_obj*>(p->sync_polarity),
                       static_cast<kel_obj*>(p->level3), static_cast<kel_obj*>(p->data_bits),
                       static_cast<kel_obj*>(p->clk_bits), static_cast<kel_obj*>(p->ch_per_frame),
                       static_cast<kel_obj*>(p->bit_delay)})
        EXPECT_FALSE(w->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(p->source3->get_y(), p->source2->get_y()) << "the frame sync takes the word select's row";

    dc->set_i2s_clk_bit_per_ch(0, 32, false);
    dc->set_i2s_data_bit_per_ch(0, 24, false);
    dc->set_i2s_bit_delay(0, 31, false);
    type_number(p->clk_bits, 16);
    deliver();
    EXPECT_EQ(dc->get_i2s_clk_bit_per_ch(0), 16);
    EXPECT_EQ(dc->get_i2s_data_bit_per_ch(0), 16);
    EXPECT_EQ(dc->get_i2s_bit_delay(0), 16) << "shrinking the clock bits leaves the delay equal to them";
    const struct {
        int typed, stored;
    } delays[] = {{31, 15}, {10, 10}};
    for (const auto& d : delays) {
        type_number(p->bit_delay, d.typed);
        deliver();
        EXPECT_EQ(dc->get_i2s_bit_delay(0), d.stored) << d.typed;
    }
    dc->set_i2s_clk_bit_per_ch(0, 24, true);
    deliver();
    type_number(p->data_bits, 32);
    EXPECT_EQ(dc->get_i2s_data_bit_per_ch(0), 24);

    // Word select on D5 with the analyzer on: no threshold for it.
    fakes.install(get_logic_analyzer_links().get_la_active, [](int) { return true; });
    dc->set_decode_src(0, 2, 9, false);
    choose(p->format, 1);
    deliver();
    EXPECT_TRUE(p->level2->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(p->source2->has_flag(LV_OBJ_FLAG_HIDDEN));
}

TEST_F(DecodeSetViewTest, I3cModeIsStoredQuietly) {
    auto* p = open_page<kel_decode_i3c>(DECODE_TYPE_I3C);
    ASSERT_NE(p, nullptr);
    record_pushes();
    choose(p->mode, 1);
    EXPECT_EQ(dc->get_i3c_mode(0), 1);
    EXPECT_FALSE(notified());
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});
    dc->set_i3c_mode(0, 0, true);
    deliver();
    EXPECT_EQ(p->mode->get_selected(), 0);
}

TEST_F(DecodeSetViewTest, ManchesterRatesAndFieldLimits) {
    dc->set_man_baud_rate(0, 10410, false);
    dc->set_man_byte_len(0, 32, false);
    auto* p = open_page<kel_decode_manchester>(DECODE_TYPE_MANCHESTER);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rate->get_selected(), 4);
    EXPECT_EQ(p->fields[kel_decode_manchester::BYTE_LEN]->get_value(), 8) << "the box's own maximum";
    dc->set_man_baud_rate(0, 115200, true);
    deliver();
    EXPECT_EQ(p->rate->get_selected(), 13);
    EXPECT_EQ(p->rate->get_custom_value(), 115200);
    dc->set_man_baud_rate(0, 9600, false);
    choose(p->rate, 13);
    EXPECT_TRUE(notified());
    EXPECT_EQ(dc->get_man_baud_rate(0), 9600u);
    EXPECT_EQ(p->rate->get_selected(), 3);

    const struct {
        kel_decode_manchester::field f;
        int typed, stored;
    } cases[] = {{kel_decode_manchester::START, 0, 1},   {kel_decode_manchester::SYNC, 40, 31},
                 {kel_decode_manchester::ENDER, 31, 31}, {kel_decode_manchester::BYTE_LEN, 20, 8},
                 {kel_decode_manchester::DATA_LEN, 200, 200}};
    for (const auto& c : cases) {
        type_number(p->fields[c.f], c.typed);
        deliver();
        EXPECT_EQ(p->fields[c.f]->get_value(), c.stored) << c.f;
    }
    EXPECT_EQ(dc->get_man_start_bit(0), 1);
    EXPECT_EQ(dc->get_man_sync_field(0), 31);
    EXPECT_EQ(dc->get_man_data_len(0), 200);
    record_pushes();
    choose(p->idle_bit, 1);
    EXPECT_EQ(dc->get_man_idle_bit(0), 1);
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});
}

TEST_F(DecodeSetViewTest, SentSelectorToleranceAndTick) {
    dc->set_sent_clk_period(0, 3000, false);
    auto* p = open_page<kel_decode_sent>(DECODE_TYPE_SENT);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->tick->get_time_seconds(), 3e-6, 1e-12);
    EXPECT_FALSE(p->frame_type->has_flag(LV_OBJ_FLAG_HIDDEN));
    choose(p->select, 1);
    deliver();
    EXPECT_EQ(dc->get_sent_trg_select(0), 1);
    EXPECT_TRUE(p->frame_type->has_flag(LV_OBJ_FLAG_HIDDEN));
    choose(p->select, 0);
    deliver();
    EXPECT_FALSE(p->frame_type->has_flag(LV_OBJ_FLAG_HIDDEN));

    p->tolerance->set_value(50);
    lv_event_send(p->tolerance->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_sent_allowance(0), 30);
    EXPECT_DOUBLE_EQ(p->tolerance->get_value(), 30);
    type_number(p->nibbles, 0);
    deliver();
    EXPECT_EQ(p->nibbles->get_value(), 1);
    EXPECT_EQ(dc->get_sent_half_byte_cnt(0), 1u);
}

TEST_F(DecodeSetViewTest, AnalyzerThresholdBoxEditsChannel2AndMarksItsBlock) {
    static const bool made = (create_y_controller(), true);
    (void)made;
    YModel* ch2 = get_y_controller()->get_model(1);
    ch2->set_active(true, false);
    ch2->set_scale(static_cast<std::int8_t>(find_yscale_index(1000.0)), false); // 1 V/div
    ch2->set_position(1000, false);
    HW_TaskManager* hw = create_hw_manager();
    ASSERT_FALSE(hw->is_pending(kHwCmdLogicAnalyzer));

    auto* box = new kel_decode_level(gScreen(), "High", 255, 0);
    EXPECT_EQ(box->channel(), 1);
    // The eight divisions of the screen for a channel raised by two divisions.
    EXPECT_DOUBLE_EQ(box->limits.max_value, 2.0);
    EXPECT_DOUBLE_EQ(box->limits.min_value, -6.0);
    const std::int16_t before = dc->get_decode_level(1, 0);
    box->event_value = kel_knob_box::kStepUp;
    lv_event_send(box->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_GT(dc->get_decode_level(1, 0), before);
    EXPECT_TRUE(hw->is_pending(kHwCmdLogicAnalyzer));
}

TEST_F(DecodeSetViewTest, SearchSourcesMarkTheSearchCommand) {
    dc->set_active_bus_id(4, false);
    auto* src = new kel_decode_source(gScreen(), "S", 145, false, 0, false);
    record_pushes();
    src->set_selected(2);
    lv_event_send(src->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_decode_src(4, 0), 2);
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdSearch});
    dc->set_active_bus_id(0, false);
    record_pushes();
    src->set_selected(1);
    lv_event_send(src->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode}) << "a decode bus marks 32";
}

// The strip is invisible yet takes touches at the stored position: drawn opaque, its picture
// covers exactly the rows from that position down; as built, the screen is unchanged.
TEST_F(DecodeSetViewTest, BusStripPixelsAndTouchesAtTheStoredPosition) {
    dc->set_decode_bus_switch(1, true, false);
    dc->set_bus_line_pos(1, 120, false);
    auto* strip = new kel_decode_bus(gScreen(), 1);
    const std::int16_t area[4] = {3, 3, 1000, 424};
    strip->set_area(area);
    lv_obj_update_layout(lv_scr_act());
    ASSERT_EQ(strip->get_y(), 120);
    const int h = strip->get_height();
    ASSERT_GT(h, 0);
    auto row = [](int y) {
        std::vector<std::uint32_t> r;
        for (int x = 10; x < 900; x += 7)
            r.push_back(ui_plane_pixels()[static_cast<std::size_t>(y) * kUiHorRes + static_cast<std::size_t>(x)] &
                        0xFFFFFF);
        return r;
    };
    const int rows[] = {100, 119, 120, 120 + h / 2, 120 + h - 1, 120 + h + 5};
    auto snapshot = [&] {
        lv_refr_now(disp);
        std::vector<std::vector<std::uint32_t>> out;
        for (int y : rows)
            out.push_back(row(y));
        return out;
    };
    const auto shown = snapshot();
    strip->set_hidden(true);
    const auto without = snapshot();
    EXPECT_EQ(shown, without) << "the strip paints nothing";
    strip->set_hidden(false);
    lv_obj_set_style_opa(strip->obj, LV_OPA_COVER, 0);
    const auto opaque = snapshot();
    lv_obj_set_style_opa(strip->obj, LV_OPA_TRANSP, 0);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const bool inside = rows[i] >= 120 && rows[i] < 120 + h;
        EXPECT_EQ(opaque[i] != without[i], inside) << "row " << rows[i];
    }

    lv_point_t in{500, static_cast<lv_coord_t>(120 + h / 2)}, above{500, 100};
    EXPECT_EQ(lv_indev_search_obj(lv_scr_act(), &in), strip->obj);
    EXPECT_NE(lv_indev_search_obj(lv_scr_act(), &above), strip->obj);
}

} // namespace
} // namespace osc::test
