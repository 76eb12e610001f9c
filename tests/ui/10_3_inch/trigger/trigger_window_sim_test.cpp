// The TRIGGER window in the program's own start-up on the simulated board: a type picked in
// the window reaches the type cell and, through the hardware commands the acquisition thread
// runs, the FPGA's trigger registers, on which the simulated trigger block then fires.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <mutex>
#include <vector>

#include "core/hardware/HW_TaskManager.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimBusTrigger.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "board/sim/fpga/SimTrigger.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "app/core_init.h"
#include "tests/core/mso/core_init_rig.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_spinbox_copy.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "widgets/kel_hex_box_title.h"
#include "ui/10_3_inch/trigger/kel_trigger_Nth_edge.h"
#include "ui/10_3_inch/trigger/kel_trigger_can.h"
#include "ui/10_3_inch/trigger/kel_trigger_i2c.h"
#include "ui/10_3_inch/trigger/kel_trigger_lin.h"
#include "ui/10_3_inch/trigger/kel_trigger_arinc429.h"
#include "ui/10_3_inch/trigger/kel_trigger_i2s.h"
#include "ui/10_3_inch/trigger/kel_trigger_pulse_width.h"
#include "ui/10_3_inch/trigger/kel_trigger_time_width.h"
#include "ui/10_3_inch/trigger/kel_trigger_sent.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_set.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "ui/10_3_inch/trigger/trigger_area_geometry.h"
#include "ui/10_3_inch/trigger/kel_trigger_spi.h"
#include "ui/10_3_inch/trigger/kel_trigger_uart.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "platform/mono_clock.h"

namespace {

constexpr std::uint16_t kTypeRegister = 544;

int last_write(const std::vector<osc::sim::RegWrite>& log, std::uint16_t addr) {
    int v = -1;
    for (const auto& w : log)
        if (w.addr == addr)
            v = w.value;
    return v;
}

TEST(TriggerWindowSim, PickedTypeReachesTheCellAndTheTypeRegister) {
    CoreInitSimRig& rig = core_init_sim_rig();
    const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + rig.root.path() +
                            " " + std::string(OSC_BUILD_DIR) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    {
        osc::ScopedFakeClock clock;
        ::testing::internal::CaptureStdout();
        core_init();
        ::testing::internal::GetCapturedStdout();
    }
    TriggerControl* t = get_trigger_controller();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(get_trigger_system(), nullptr);
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    hw_execute(true);

    std::unique_lock<timed_recursive_mutex> ui(mtx_lvgl);
    load_language_texts();
    lv_init();
    lv_port_disp_init();
    register_custom_events();
    gScreen_reset_for_test();
    connect_trigger_ui();
    kel_trigger_set_view* w = kel_trigger_set_view::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    kel_obj::exeListUpdate();

    rig.fpga.clear_logs();
    w->type_list->set_selected(TRIG_TYPE_PULSE);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_trigger_type(0), TRIG_TYPE_PULSE);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    EXPECT_EQ(w->type_list->get_selected(), TRIG_TYPE_PULSE);

    ui.unlock();
    hw_execute(true); // the acquisition thread's pass over the marked commands
    ui.lock();
    EXPECT_EQ(last_write(rig.fpga.write_log(), kTypeRegister), TriggerSystem::fpga_type_code(TRIG_TYPE_PULSE, 0, 0));
    EXPECT_NE(TriggerSystem::fpga_type_code(TRIG_TYPE_PULSE, 0, 0), TriggerSystem::fpga_type_code(TRIG_TYPE_EDGE, 0, 0));

    // The Nth-edge view: its count, idle time and slope reach the trigger block, which then
    // fires on the third rising edge after an idle stretch of a pulse train on CH1.
    t->set_trigger_src(0, 0, 0, true);
    w->type_list->set_selected(TRIG_TYPE_NTH_EDGE);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* v = dynamic_cast<kel_trigger_Nth_edge*>(w->current_view);
    ASSERT_NE(v, nullptr);
    std::strcpy(v->edge_num->result_buf, "3");
    lv_event_send(v->edge_num->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    std::strcpy(v->time->spinbox->out_buf, "640ns");
    lv_event_send(v->time->spinbox->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    v->slope->set_selected(0);
    v->slope->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_nth_edge_num(), 3u);
    EXPECT_EQ(t->get_nth_time(), 100u);
    ui.unlock();
    hw_execute(true);
    ui.lock();
    const osc::sim::SimTriggerSettings s = osc::sim::decode_trigger_settings(rig.fpga);
    EXPECT_EQ(s.type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_NTH_EDGE, 0, 0));
    EXPECT_EQ(s.edge_count, 3);
    EXPECT_EQ(s.time_min, 100u);
    EXPECT_EQ(s.source, 0);

    // 1 us low, then ten pulses of 50 ns high and 50 ns low, one sample a nanosecond.
    std::vector<std::uint16_t> train(4000, 1548);
    for (int p = 0; p < 10; p++)
        for (int i = 0; i < 50; i++)
            train[1000 + 100 * p + i] = 2548;
    osc::sim::SimTriggerInput in;
    in.analog[0] = train.data();
    in.count = train.size();
    in.sample_period_ps = 1000;
    const osc::sim::SimTriggerResult r = osc::sim::SimTrigger(rig.fpga).find(in);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR((double)r.index, 1200, 1) << "the third rising edge";

    // Pulse width: positive pulses of 60 to 100 ns in a train of 30 ns and 80 ns pulses; the
    // block fires at the end of every wide pulse and of no narrow one.
    w->type_list->set_selected(TRIG_TYPE_PULSE);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* pw = dynamic_cast<kel_trigger_pulse_width*>(w->current_view);
    ASSERT_NE(pw, nullptr);
    pw->polarity->set_selected(1);
    pw->polarity->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    pw->condition->set_selected(2);
    pw->condition->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    std::strcpy(pw->upper->spinbox->out_buf, "100ns");
    lv_event_send(pw->upper->spinbox->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    std::strcpy(pw->lower->spinbox->out_buf, "60ns");
    lv_event_send(pw->lower->spinbox->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    ui.unlock();
    hw_execute(true);
    ui.lock();
    const osc::sim::SimTriggerSettings ps = osc::sim::decode_trigger_settings(rig.fpga);
    EXPECT_EQ(ps.type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_PULSE, 0, 0));
    EXPECT_EQ(ps.slope, 1);
    EXPECT_EQ(ps.condition, 2);
    EXPECT_EQ(ps.time_min, 37u) << "60 ns in 1.6 ns counts";
    EXPECT_EQ(ps.time_max, 62u);
    std::vector<std::uint16_t> pulses(3000, 1548);
    for (int p = 0; p < 10; p++)
        for (int i = 0; i < (p % 2 ? 80 : 30); i++)
            pulses[1000 + 200 * p + i] = 2548;
    in.analog[0] = pulses.data();
    in.count = pulses.size();
    const auto hits = osc::sim::SimTrigger(rig.fpga).find_all(in);
    ASSERT_EQ(hits.size(), 5u);
    for (std::size_t i = 0; i < hits.size(); i++)
        EXPECT_NEAR((double)hits[i].index, 1000 + 200 * (2 * i + 1) + 80, 1) << "the end of wide pulse " << i;

    // The CAN view in the window: a rate, the identifier condition and a standard identifier
    // picked there reach the type register and the CAN registers at the next command pass.
    w->type_list->set_selected(TRIG_TYPE_CAN);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* can = dynamic_cast<kel_trigger_can*>(w->current_view);
    ASSERT_NE(can, nullptr);
    can->bit_rate->set_selected(15);
    can->bit_rate->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_can_bit_rate(), 500000u);
    can->condition->set_selected(5);
    can->condition->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    can->id_type->set_selected(0);
    can->id_type->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    const std::uint8_t can_id[16] = {0x23, 0x01}, can_mask[16] = {0x0F};
    can->id->set_data(can_id, can_mask);
    can->id->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    ui.unlock();
    hw_execute(true);
    ui.lock();
    EXPECT_EQ(osc::sim::decode_trigger_settings(rig.fpga).type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_CAN, 0, 0));
    const osc::sim::SimBusTriggerSettings cs = osc::sim::decode_bus_trigger(rig.fpga);
    EXPECT_EQ(cs.type_code, 15);
    EXPECT_EQ(cs.bit_time, 320000u) << "500 kbit/s";
    EXPECT_EQ(cs.condition, osc::sim::can_mode::kId);
    EXPECT_FALSE(cs.extended);
    EXPECT_EQ(cs.id, 0x123u);
    EXPECT_EQ(cs.id_mask, 0x00Fu);

    // The LIN view: identifier and condition entered there reach the LIN registers.
    w->type_list->set_selected(TRIG_TYPE_LIN);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* lin = dynamic_cast<kel_trigger_lin*>(w->current_view);
    ASSERT_NE(lin, nullptr);
    lin->condition->set_selected(1);
    lin->condition->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    const std::uint8_t lin_id[16] = {0x3C}, lin_mask[16] = {0xC0};
    lin->id->set_data(lin_id, lin_mask);
    lin->id->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    const osc::sim::SimBusTriggerSettings ls = osc::sim::decode_bus_trigger(rig.fpga);
    EXPECT_EQ(ls.type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_LIN, 0, 0));
    EXPECT_EQ(ls.condition, 1);
    EXPECT_EQ(rig.fpga.peek(2798), 0xC03C) << "identifier and mask";

    // The ARINC 429 view: condition and label reach the ARINC registers.
    w->type_list->set_selected(TRIG_TYPE_ARINC429);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* arinc = dynamic_cast<kel_trigger_arinc429*>(w->current_view);
    ASSERT_NE(arinc, nullptr);
    arinc->condition->set_selected(2);
    arinc->condition->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    const std::uint8_t label[16] = {0xA5}, label_mask[16] = {0x0F};
    arinc->label->set_data(label, label_mask);
    arinc->label->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    EXPECT_EQ(osc::sim::decode_bus_trigger(rig.fpga).type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_ARINC429, 0, 0));
    EXPECT_EQ(rig.fpga.peek(2934) & 0xFF, 2) << "the label condition";
    EXPECT_EQ(rig.fpga.peek(2936), 0x0FA5) << "label and mask";

    // The I2S view: the data condition and a word pattern reach the audio registers.
    w->type_list->set_selected(TRIG_TYPE_I2S);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* i2s = dynamic_cast<kel_trigger_i2s*>(w->current_view);
    ASSERT_NE(i2s, nullptr);
    i2s->type->set_selected(1);
    i2s->type->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    const std::uint8_t word[16] = {0x34, 0x12}, word_mask[16] = {};
    i2s->data->set_data(word, word_mask);
    i2s->data->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    const osc::sim::SimBusTriggerSettings as = osc::sim::decode_bus_trigger(rig.fpga);
    EXPECT_EQ(as.type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_I2S, 0, t->get_i2s_format()));
    EXPECT_EQ(as.condition, osc::sim::audio_mode::kData);
    const int bits = t->get_i2s_bit_len();
    EXPECT_EQ(as.word_bits, bits);
    EXPECT_EQ(as.word >> (32 - bits), 0x1234u & ((1u << bits) - 1)) << "the word, aligned to the top";

    // The I2C view: an address and a data byte entered on the page reach the I2C trigger
    // registers through the acquisition thread's command pass.
    t->set_trigger_src(0, 0, 0, true);
    t->set_trigger_src(0, 1, 2, true);
    w->type_list->set_selected(TRIG_TYPE_I2C);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* iv = dynamic_cast<kel_trigger_i2c*>(w->current_view);
    ASSERT_NE(iv, nullptr);
    iv->condition->set_selected(6);
    iv->condition->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    const std::uint8_t addr[16] = {0x50}, data[16] = {0xA5}, none[16] = {};
    iv->address->set_data(addr, none);
    iv->address->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    iv->data->set_data(data, none);
    iv->data->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    rig.fpga.clear_logs();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    const auto& log = rig.fpga.write_log();
    EXPECT_EQ(last_write(log, 2688), 0xA1FF) << "address 0x50, read";
    EXPECT_EQ(last_write(log, 2706), 0x01FF) << "its mask";
    EXPECT_EQ(last_write(log, 2696), 0xA5FF) << "the data byte";
    EXPECT_EQ(last_write(log, 2702), 0x00FF) << "its mask";

    // The UART view: a data trigger set on the page reaches the UART registers.
    w->type_list->set_selected(TRIG_TYPE_UART);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* uart = dynamic_cast<kel_trigger_uart*>(w->current_view);
    ASSERT_NE(uart, nullptr);
    uart->condition->set_selected(3);
    uart->condition->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    uart->data_width->set_selected(3);
    uart->data_width->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    const std::uint8_t byte = 0x55, care = 0;
    uart->data->set_data(&byte, &care);
    uart->data->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    rig.fpga.clear_logs();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    EXPECT_EQ(last_write(rig.fpga.write_log(), 2612), 0x5508) << "data 0x55, eight data bits";

    // The SPI view: a 16-bit pattern with a don't-care digit reaches the pattern and mask
    // registers.
    w->type_list->set_selected(TRIG_TYPE_SPI);
    w->type_list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    lv_timer_handler();
    auto* spi = dynamic_cast<kel_trigger_spi*>(w->current_view);
    ASSERT_NE(spi, nullptr);
    spi->qualifier->set_selected(1);
    spi->qualifier->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    spi->word_width->set_value(16);
    spi->word_width->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    spi->word_count->set_value(1);
    spi->word_count->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    const std::uint8_t pattern[16] = {0x34, 0x12}, pattern_mask[16] = {0xF0};
    spi->data->set_data(pattern, pattern_mask);
    spi->data->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    rig.fpga.clear_logs();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    EXPECT_EQ(last_write(rig.fpga.write_log(), 2622), 0x1234);
    EXPECT_EQ(last_write(rig.fpga.write_log(), 2654), 0x00F0);

    // The SENT view (its type is set outside the list): fast data shown whole and a data
    // pattern reach the fast-channel registers.
    t->set_trigger_type(0, TRIG_TYPE_SENT, true);
    for (int pass = 0; pass < 3; pass++) {
        kel_obj::exeListUpdate();
        lv_timer_handler();
    }
    auto* sent = dynamic_cast<kel_trigger_sent*>(w->current_view);
    ASSERT_NE(sent, nullptr);
    sent->fast_condition->set_selected(2);
    sent->fast_condition->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    sent->data_display->set_selected(1);
    sent->data_display->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    const std::uint8_t nibbles[4] = {0x21, 0x03}, none4[4] = {};
    sent->data->set_data(nibbles, none4);
    sent->data->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    kel_obj::exeListUpdate();
    rig.fpga.clear_logs();
    ui.unlock();
    hw_execute(true);
    ui.lock();
    EXPECT_EQ(last_write(rig.fpga.write_log(), 2890), (6 << 1) | (2 << 5) | (3 << 9))
        << "six nibbles a frame, the data condition, three compared";
    EXPECT_EQ(last_write(rig.fpga.write_log(), 2896), 0x0321);

    // Remote trigger commands take the same road: set over a session, in the registers after
    // the acquisition thread's next pass.
    ui.unlock();
    scpi_cmd_trigger_register();
    SCPI_Port port;
    ASSERT_EQ(port.init_context(SCPI_PORT_LAN), 0);
    auto scpi = [&](const std::string& msg) { scpi_port_input(port.context(), 0, msg.data(), (int)msg.size()); };
    scpi(":TRIG:MODE PULS;:TRIG:PULS:TIM:LOW 1E-6\n");
    hw_execute(true);
    osc::sim::SimTriggerSettings rs = osc::sim::decode_trigger_settings(rig.fpga);
    EXPECT_EQ(rs.type_code, TriggerSystem::fpga_type_code(TRIG_TYPE_PULSE, 0, 0));
    EXPECT_EQ(rs.time_min, 625u) << "1 us in 1.6 ns counts";
    // A protocol pattern takes the same road: the UART data byte in its register.
    scpi(":TRIG:MODE RS232;:TRIG:RS232:WIDT 8;:TRIG:RS232:DATA \"01000001\"\n");
    rig.fpga.clear_logs();
    hw_execute(true);
    EXPECT_EQ(last_write(rig.fpga.write_log(), 2612), 0x4108) << "data 0x41, eight data bits";
    // A CAN identifier set remotely: the trigger block fires on the matching generated frame
    // and on no other.
    scpi(":TRIG:MODE CAN;:TRIG:CAN:QUAL ID;:TRIG:CAN:IDF STAN;:TRIG:CAN:ID \"00100100011\"\n");
    hw_execute(true);
    const osc::sim::SimBusTriggerSettings remote = osc::sim::decode_bus_trigger(rig.fpga);
    EXPECT_EQ(remote.condition, osc::sim::can_mode::kId);
    EXPECT_EQ(remote.id, 0x123u);
    EXPECT_EQ(remote.id_mask, 0u);
    const auto board = nlohmann::json::parse(R"({"buses": [{"protocol": "can", "inputs": ["D0"], "rate": 500000,
        "frames": [{"id": 1110, "data": [34]}, {"id": 291, "data": [17]}, {"id": 1110, "data": [51]}]}]})");
    osc::sim::SimBusSignals buses;
    std::vector<std::string> board_errors;
    buses.parse(&board, board_errors);
    ASSERT_TRUE(board_errors.empty());
    const osc::sim::SimBusStream* frames = buses.driving(4);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->frame_starts.size(), 3u);
    EXPECT_EQ(osc::sim::bus_trigger_events(remote, *frames), std::vector<std::int64_t>{frames->frame_starts[1]});
    scpi(":TRIG:MODE EDGE;:TRIG:SOUR CHAN1;:TRIG:EDG:LEV 0\n");
    hw_execute(true);
    const std::uint16_t at_zero = osc::sim::decode_trigger_settings(rig.fpga).level0[0];
    scpi(":TRIG:EDG:LEV 0.5\n");
    hw_execute(true);
    rs = osc::sim::decode_trigger_settings(rig.fpga);
    EXPECT_EQ(rs.type_code, 0);
    EXPECT_EQ(rs.source, 0);
    EXPECT_NE(rs.level0[0], at_zero) << "the CH1 comparator moves with the level";
    EXPECT_NEAR(t->get_voltage0(0, 0), 0.5, 0.05);
    // A 1 kHz sine of 1.5 V amplitude on CH1, one sample a microsecond, through the board's
    // front end: the trigger block fires where it rises through 0.5 V (asin(1/3) into the period).
    scpi(":TRIG:EDG:POL POS\n");
    hw_execute(true);
    std::vector<double> sine(2000);
    for (std::size_t i = 0; i < sine.size(); i++)
        sine[i] = 1.5 * std::sin(2 * M_PI * 1000.0 * (double)i * 1e-6);
    const std::vector<std::uint16_t> ch1 = rig.codes.codes(0, sine, 0);
    osc::sim::SimTriggerInput sin_in;
    sin_in.analog[0] = ch1.data();
    sin_in.count = ch1.size();
    sin_in.sample_period_ps = 1e6;
    sin_in.start = 1;
    const osc::sim::SimTriggerResult crossing = osc::sim::SimTrigger(rig.fpga).find(sin_in);
    ASSERT_TRUE(crossing.found);
    EXPECT_NEAR((double)crossing.index, std::asin(0.5 / 1.5) / (2 * M_PI) * 1000.0, 4) << "rising through 0.5 V";
    EXPECT_EQ(scpi_error_count(port.context()), 0);
    port.release();
    ui.lock();

    // A zone drawn on the waveform and taken as zone A through its panel reaches the area
    // registers through the area command. Over a 400-pixel high drawing area a pixel row is
    // 10 ADC codes from full scale (code 4048) down, whatever the channel's scale.
    {
        kel_trigger_set_view::new_del_instance(nullptr);
        t->set_area_trg_src(0, 0, true);
        get_y_controller()->get_model(0)->set_active(true, true); // a zone watches a shown channel
        auto* bg = kel_obj_sample::wrap(lv_obj_create(lv_scr_act()));
        bg->set_size(1010, 420);
        trigger_area_display() = [](int* w, int* h) {
            *w = 1000;
            *h = 400;
            return true;
        };
        creat_trigger_area_set(bg, 103, 50, 303, 150, 0, 0);
        ASSERT_NE(trig_area_set(), nullptr);
        trig_area_set()->buttons[kel_trigger_area_set::kIntersectA]->send_event(LV_EVENT_CLICKED, nullptr);
        kel_obj::exeListUpdate();
        EXPECT_EQ(t->get_area_trg_switch(0), 1);
        rig.fpga.clear_logs();
        ui.unlock();
        hw_execute(true);
        ui.lock();
        const auto& log = rig.fpga.write_log();
        EXPECT_EQ(last_write(log, 322) & 1, 1) << "zone A enabled";
        EXPECT_EQ(last_write(log, 344) & 1, 1) << "intersecting";
        EXPECT_NEAR(last_write(log, 330), 4048 - 10 * 50, 1) << "upper bound, row 50";
        EXPECT_NEAR(last_write(log, 328), 4048 - 10 * 150, 1) << "lower bound, row 150";
        trigger_area_display() = trigger_main_window_area_size;
        bg->close();
    }

    kel_trigger_set_view::new_del_instance(nullptr);
    obj_destroy_release();
    lv_deinit();
    obj_destroy_release();
    gScreen_reset_for_test();
    kasv_font_manager::instance().reset_for_test();
}

} // namespace
