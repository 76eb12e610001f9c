// The DECODE window, the bus strips, the source and level boxes and the UART page on the memory
// display: the cells each control sets (and whether it notifies), and what each shows.
#include "decode_ui_fixture.h"
#include "kel_buad_mul.h"
#include "kel_decode_bus.h"
#include "kel_decode_can.h"
#include "kel_decode_can_fd.h"
#include "kel_decode_i2c.h"
#include "kel_decode_lin.h"
#include "kel_decode_spi.h"
#include "kel_spinbox_time.h"
#include "kel_knob_box_num.h"
#include "kel_one_check_box.h"
#include "kel_decode_level.h"
#include "kel_decode_page.h"
#include "kel_decode_set_view.h"
#include "kel_decode_source.h"
#include "kel_decode_uart.h"
#include "kel_drop_btn.h"
#include "kel_drop_btn_title.h"
#include "kel_one_check_btns.h"
#include "kel_switch.h"
#include "logic_analyzer_links.h"

#include <algorithm>
#include <string>

namespace osc::test {
namespace {

std::string& help_topic() {
    static std::string t;
    return t;
}

class DecodeSetViewTest : public DecodeUiTest {
protected:
    void SetUp() override {
        DecodeUiTest::SetUp();
        register_decode_pages();
        for (int b = 0; b < 4; ++b) {
            dc->set_decode_bus_switch(b, false, false);
            dc->set_uart_baudrate(b, 9600, false);
            dc->set_bus_line_pos(b, 0, false);
        }
        dc->set_active_bus_id(0, false);
        get_window_services().open_help = [](const char* key) { help_topic() = key ? key : "(none)"; };
        help_topic() = "";
    }
    void TearDown() override {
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
    register_decode_page(DECODE_TYPE_SENT, +[](kel_obj* parent) -> kel_decode_page* {
        return new kel_decode_page(parent, "DECODE_SENT");
    });
    kel_decode_set_view* v = open();
    ASSERT_NE(uart_page(v), nullptr);
    dc->set_decode_type(0, DECODE_TYPE_SENT, true); // as a remote command does
    deliver();
    ASSERT_NE(v->page, nullptr);
    EXPECT_EQ(uart_page(v), nullptr) << "the SENT page";
    EXPECT_EQ(v->protocol->get_selected(), DECODE_TYPE_SENT);
    register_decode_page(DECODE_TYPE_SENT, nullptr);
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
    get_logic_analyzer_links().get_la_active = [](int) { return true; };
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

} // namespace
} // namespace osc::test
