// The serial-bus pages of the TRIGGER window in the program's own start-up on the simulated
// board: what a user enters on the CAN FD, CAN XL, I3C, FlexRay, Manchester, MIL-STD-1553 and
// 1-Wire pages reaches the FPGA's protocol registers at the acquisition thread's next command
// pass. Each family is a table of entries on its page and the register words they give.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/hardware/HW_TaskManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "app/core_init.h"
#include "tests/core/mso/core_init_rig.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_knob_box_unit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_1553.h"
#include "ui/10_3_inch/trigger/kel_trigger_1_wire.h"
#include "ui/10_3_inch/trigger/kel_trigger_can_fd.h"
#include "ui/10_3_inch/trigger/kel_trigger_can_xl.h"
#include "ui/10_3_inch/trigger/kel_trigger_flexray.h"
#include "ui/10_3_inch/trigger/kel_trigger_i3c.h"
#include "ui/10_3_inch/trigger/kel_trigger_manchester.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "platform/mono_clock.h"

namespace {

constexpr std::uint16_t kTypeRegister = 544;

struct Reg {
    std::uint16_t addr;
    int value;
};

// One entry on a page and the register words it must give.
template <class View> struct Row {
    const char* name;
    std::function<void(View&)> enter;
    std::vector<Reg> expect;
};

class BusWindowSim : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CoreInitSimRig& rig = core_init_sim_rig();
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " +
                                rig.root.path() + " " + std::string(OSC_BUILD_DIR) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        {
            osc::ScopedFakeClock clock;
            ::testing::internal::CaptureStdout();
            core_init();
            ::testing::internal::GetCapturedStdout();
        }
        ASSERT_NE(get_trigger_controller(), nullptr);
        ASSERT_NE(get_trigger_system(), nullptr);
        get_trigger_controller()->set_trigger_type(0, TRIG_TYPE_EDGE, true);
        hw_execute(true);

        std::lock_guard<timed_recursive_mutex> ui(mtx_lvgl);
        load_language_texts();
        lv_init();
        lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        connect_trigger_ui();
        window = kel_trigger_set_view::new_del_instance(gScreen());
        ASSERT_NE(window, nullptr);
        kel_obj::exeListUpdate();
    }
    static void TearDownTestSuite() {
        std::lock_guard<timed_recursive_mutex> ui(mtx_lvgl);
        if (kel_trigger_set_view::instance())
            kel_trigger_set_view::new_del_instance(nullptr);
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        gScreen_reset_for_test();
        kasv_font_manager::instance().reset_for_test();
    }
    void SetUp() override {
        ASSERT_NE(window, nullptr);
        t = get_trigger_controller();
        ui.lock();
    }
    void TearDown() override {
        if (ui.owns_lock())
            ui.unlock();
    }

    // The UI's pass over queued cell updates and its timers.
    static void settle() {
        for (int pass = 0; pass < 3; pass++) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
    }
    // The type set on the trigger, and the page the window then shows for it.
    template <class View> View* show(int type) {
        t->set_trigger_type(0, static_cast<std::uint8_t>(type), true);
        settle();
        return dynamic_cast<View*>(window->current_view);
    }
    // The acquisition thread's pass over the marked commands; the writes it made.
    std::vector<osc::sim::RegWrite> pass() {
        CoreInitSimRig& rig = core_init_sim_rig();
        settle();
        rig.fpga.clear_logs();
        ui.unlock();
        hw_execute(true);
        ui.lock();
        return rig.fpga.write_log();
    }
    static int last_write(const std::vector<osc::sim::RegWrite>& log, std::uint16_t addr) {
        int v = -1;
        for (const auto& w : log)
            if (w.addr == addr)
                v = w.value;
        return v;
    }
    template <class View> void check(View& v, const std::vector<Row<View>>& rows) {
        for (const Row<View>& r : rows) {
            r.enter(v);
            const auto log = pass();
            for (const Reg& e : r.expect)
                EXPECT_EQ(last_write(log, e.addr), e.value) << r.name << ": register " << e.addr;
        }
    }
    // The type register after the type was picked, and that page's controls built.
    template <class View> View& page(int type) {
        View* v = show<View>(type);
        EXPECT_NE(v, nullptr);
        const auto log = pass();
        EXPECT_EQ(last_write(log, kTypeRegister), TriggerSystem::fpga_type_code(type, 0, 0));
        return *v;
    }

    // What a user does with the controls.
    static void pick(kel_drop_btn_title* list, int i) {
        list->set_selected(i);
        list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void pick(kel_buad_mul* list, int i) {
        list->set_selected(i);
        list->get_drop_btn()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void choose(kel_one_check_box* box, int i) {
        box->set_selected(i);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void count(kel_knob_box_num* box, int n) {
        box->set_value(n);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        settle();
    }
    static void percent(kel_knob_box_unit* box, int n) {
        box->set_value(n);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void turn(kel_switch* sw, bool on) {
        sw->set_checked(on);
        sw->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A pattern typed into a hex field: value and don't-care mask, least significant byte first.
    static void enter(kel_hex_box_title* field, std::vector<std::uint8_t> value,
                      std::vector<std::uint8_t> mask) {
        value.resize(16);
        mask.resize(16);
        field->set_data(value.data(), mask.data());
        field->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }

    static kel_trigger_set_view* window;
    TriggerControl* t = nullptr;
    std::unique_lock<timed_recursive_mutex> ui{mtx_lvgl, std::defer_lock};
};

kel_trigger_set_view* BusWindowSim::window = nullptr;

TEST_F(BusWindowSim, CanFdPageProgramsTheCanFdRegisters) {
    t->set_trigger_src(0, 0, 0, true);
    auto& v = page<kel_trigger_can_fd>(TRIG_TYPE_CAN_FD);
    using V = kel_trigger_can_fd;
    const std::vector<Row<V>> rows = {
        {"extended FD identifier, 500 kbit/s and 2 Mbit/s, sample 80 %",
         [](V& p) {
             pick(p.bit_rate, 15);
             pick(p.fd_bit_rate, 5);
             percent(p.sample, 80);
             choose(p.signal_type, 1);
             pick(p.condition, 5);
             pick(p.id_type, 3);
             settle();
             enter(p.id, {0xF5, 0xDE, 0xBF, 0x1A}, {0xFF, 0xFF, 0x03, 0x00});
         },
         {{2614, 0},
          {2724, 2},
          {2742, 3 << 12 | 1 << 15},
          {2740, 0xE200},
          {2952, 0x0004},
          {2744, 0x3880},
          {2954, 0x0001},
          {2956, 265},
          {2958, 124},
          {2950, 0},
          {2746, 0x1EAF},
          {2748, 0x1800},
          {2750, 0xDEF5},
          {2752, 0xFFFF},
          {2754, 1 | 1 << 13}}},
        {"remote frame: frame code in the identifier word",
         [](V& p) {
             pick(p.condition, 2);
             pick(p.id_type, 0);
             settle();
             enter(p.id, {0x23, 0x01}, {});
         },
         {{2724, 1}, {2742, 1 << 15}, {2746, 1 << 13 | 0x123}, {2748, 0}, {2750, 0x0123}, {2752, 0}}},
        {"identifier and three data bytes at byte 5",
         [](V& p) {
             pick(p.condition, 7);
             settle();
             count(p.byte_len, 3);
             enter(p.data, {0x11, 0x22, 0x33}, {0x00, 0x0F, 0x00});
             turn(p.offset, true);
             count(p.byte_offset, 5);
         },
         {{2724, 4},
          {2746, 0x123},
          {2754, 3 | 5 << 7},
          {2622, 0x2211},
          {2654, 0x0F00},
          {2624, 0xFF33},
          {2656, 0xFF00},
          {2626, 0xFFFF},
          {2658, 0xFFFF},
          {2636, 0xFFFF},
          {2668, 0xFFFF}}},
    };
    check(v, rows);
}

TEST_F(BusWindowSim, CanXlPageProgramsTheCanXlRegisters) {
    t->set_trigger_src(0, 0, 1, true);
    auto& v = page<kel_trigger_can_xl>(TRIG_TYPE_CAN_XL);
    using V = kel_trigger_can_xl;
    const std::vector<Row<V>> rows = {
        {"extended identifier of a classic frame, three rates, sample 80 %",
         [](V& p) {
             pick(p.bit_rate, 15);
             pick(p.fd_bit_rate, 5);
             pick(p.xl_bit_rate, 10);
             percent(p.sample, 80);
             choose(p.signal_type, 1);
             pick(p.method, 2);
             pick(p.frame_type, 0);
             pick(p.id_format, 1);
             settle();
             enter(p.id, {0xF5, 0xDE, 0xBF, 0x1A}, {0xFF, 0xFF, 0x03, 0x00});
         },
         {{2614, 1 << 10},
          {2740, 0xE200},
          {2952, 0x0004},
          {2744, 0x3880},
          {2954, 0x0001},
          {2956, 265},
          {2958, 124},
          {2960, 0},
          {2604, 16000},
          {2606, 0},
          {2710, 0x40},
          {2724, 2},
          {2742, 0},
          {2746, 0x3EAF},
          {2748, 0x1800},
          {2750, 0xDEF5},
          {2752, 0xFFFF}}},
        {"SDU type, VCID and acceptance field",
         [](V& p) {
             pick(p.method, 7);
             settle();
             enter(p.sdt, {0xA5}, {0x0F});
             enter(p.vcid, {0x3C}, {0x01});
             enter(p.af, {0x78, 0x56, 0x34, 0x12}, {0xFF, 0x00, 0x00, 0x00});
         },
         {{2724, 7},
          {2798, 0x0FA5},
          {2866, 0x3C},
          {2870, 0x01},
          {2874, 0x5678},
          {2876, 0x1234},
          {2878, 0x00FF},
          {2880, 0}}},
        {"standard identifier and two data bytes of an FD frame at byte 100",
         [](V& p) {
             pick(p.method, 4);
             pick(p.frame_type, 2);
             pick(p.id_format, 0);
             settle();
             enter(p.id, {0x23, 0x01}, {});
             count(p.byte_count, 2);
             enter(p.data, {0xAB, 0xCD}, {0x0F, 0x00});
             turn(p.offset, true);
             settle();
             count(p.byte_offset, 100);
         },
         {{2724, 4},
          {2742, 2 << 12},
          {2746, 0x123},
          {2748, 0},
          {2750, 0},
          {2752, 0},
          {2754, 2 | 1 << 13},
          {2712, 100},
          {2622, 0xCDAB},
          {2654, 0x000F},
          {2656, 0xFFFF},
          {2668, 0xFFFF}}},
    };
    check(v, rows);
}

TEST_F(BusWindowSim, I3cPageProgramsTheI3cRegisters) {
    t->set_trigger_src(0, 0, 4, true);
    t->set_trigger_src(0, 1, 5, true);
    auto& v = page<kel_trigger_i3c>(TRIG_TYPE_I3C);
    using V = kel_trigger_i3c;
    const std::vector<Row<V>> rows = {
        {"SDR address and data, write",
         [](V& p) {
             choose(p.mode, 0);
             pick(p.method, 7);
             choose(p.direction, 1);
             settle();
             enter(p.address, {0x50}, {0x01});
             count(p.byte_count, 2);
             enter(p.data, {0x12, 0x34}, {0x0F, 0x00});
         },
         {{kTypeRegister, 29},
          {2704, 4 | 5 << 8},
          {2614, 7 | 1 << 5},
          {2768, 0x50},
          {2784, 0x01},
          {2766, 2},
          {2756, 0x3412},
          {2758, 0},
          {2772, 0x000F},
          {2774, 0xFFFF}}},
        {"common command code",
         [](V& p) {
             pick(p.method, 4);
             settle();
             enter(p.command_code, {0x9A}, {0x0F});
         },
         {{2614, 4 | 1 << 5}, {2770, 0x9A}, {2786, 0x0F}}},
        {"HDR command word: seven bits reach the block",
         [](V& p) {
             pick(p.method, 17);
             choose(p.direction, 0);
             settle();
             enter(p.hdr_word, {0xFF}, {0x81});
         },
         {{2614, 17}, {2756, 0x3412}, {2758, 0x7F}, {2772, 0x000F}, {2774, 0x01}}},
        {"I2C mode: its list maps onto the method numbers",
         [](V& p) {
             choose(p.mode, 1);
             settle();
             pick(p.i2c_method, 3);
         },
         {{2704, 4 | 1 << 6 | 5 << 8}, {2614, 5}}},
    };
    check(v, rows);
}

TEST_F(BusWindowSim, FlexRayPageProgramsTheFlexRayRegisters) {
    t->set_trigger_src(0, 0, 2, true);
    auto& v = page<kel_trigger_flexray>(TRIG_TYPE_FLEXRAY);
    using V = kel_trigger_flexray;
    const std::vector<Row<V>> rows = {
        {"frame identifier on channel B at 10 Mbit/s",
         [](V& p) {
             pick(p.bit_rate, 2);
             pick(p.condition, 2);
             choose(p.channel, 1);
             settle();
             enter(p.frame_id, {0x23, 0x01}, {0x0F, 0x00});
         },
         {{2614, 2 << 10},
          {2604, 16000},
          {2606, 0},
          {2824, 0x123 | 1 << 11 | 2 << 12},
          {2826, 0x00F | 1 << 11},
          {2822, 1 << 14}}},
        {"header fields",
         [](V& p) {
             pick(p.condition, 4);
             settle();
             enter(p.indicator_bits, {0x1F}, {0x13});
             enter(p.header_crc, {0xA5, 0x05}, {0x00, 0x06});
             enter(p.payload_len, {0x55}, {0x0F});
             enter(p.cycle_count, {0x2A}, {0x21});
         },
         {{2824, 0x123 | 1 << 11 | 4 << 12},
          {2828, 0x1F | 0x5A5 << 5},
          {2830, 0x03},
          {2832, 0x0F},
          {2834, 3 | 1 << 2 | 0x55 << 8},
          {2836, 0x2A << 3}}},
        {"identifier and two data bytes at byte 10: the bytes close the window",
         [](V& p) {
             pick(p.condition, 6);
             settle();
             count(p.byte_len, 2);
             enter(p.data, {0xAB, 0xCD}, {0x0F, 0x00});
             turn(p.offset, true);
             settle();
             count(p.byte_offset, 10);
         },
         {{2822, 10 << 6},
          {2826, 0x00F | 2 << 11},
          {2770, 0xCDAB},
          {2786, 0x000F},
          {2756, 0xFFFF},
          {2772, 0xFFFF}}},
        {"dynamic-segment error, line BM",
         [](V& p) {
             choose(p.polarity, 1);
             pick(p.condition, 8);
             settle();
             pick(p.frame_type, 2);
             pick(p.error_type, 3);
         },
         {{2824, 0x123 | 1 << 11 | 8 << 12}, {2836, 0x2A << 3 | 3 << 9 | 1 << 12 | 1 << 13}}},
        {"end of frame in every segment",
         [](V& p) { pick(p.condition, 7); },
         {{2824, 0x123 | 1 << 11 | 7 << 12}, {2836, 0x2A << 3 | 3 << 9 | 1 << 12 | 2 << 13}}},
    };
    check(v, rows);
}

TEST_F(BusWindowSim, ManchesterPageProgramsTheManchesterRegisters) {
    t->set_trigger_src(0, 0, 0, true);
    auto& v = page<kel_trigger_manchester>(TRIG_TYPE_MANCHESTER);
    using V = kel_trigger_manchester;
    const std::vector<Row<V>> rows = {
        {"frame layout at 9600 bit/s, a word of 16 bits asked",
         [](V& p) {
             pick(p.bit_rate, 3);
             choose(p.coding, 1);
             choose(p.idle_level, 1);
             choose(p.bit_order, 1);
             count(p.start_bits, 2);
             count(p.sync_bits, 3);
             count(p.mid1_bits, 4);
             count(p.header_bits, 8);
             count(p.mid2_bits, 5);
             count(p.data_words, 10);
             count(p.word_size, 16);
             count(p.mid3_bits, 6);
             count(p.trailer_bits, 7);
             count(p.frame_space, 9);
         },
         {{2614, 0},
          {2604, 8333333 & 0xFFFF},
          {2606, 8333333 >> 16},
          {2854, 1 | 1 << 1 | 2 << 2 | 1 << 12},
          {2856, 3 | 3 << 7},
          {2858, 4 << 1 | 8 << 7},
          {2860, 5 << 1 | 10 << 6},
          {2862, 8 << 1 | 6 << 9}, // the word-size knob stops at 8
          {2864, 7 << 1 | 9 << 7}}},
        {"header pattern of eight bits",
         [](V& p) {
             pick(p.condition, 1);
             settle();
             enter(p.header, {0xA5}, {0x0F});
         },
         {{2864, 7 << 1 | 9 << 7 | 1 << 12}, {2866, 0xA5}, {2868, 0}, {2870, 0xFF0F}, {2872, 0xFFFF}}},
        {"data pattern of twelve bits",
         [](V& p) {
             pick(p.condition, 2);
             settle();
             count(p.data_bits, 12);
             enter(p.data, {0xBC, 0x0A}, {});
         },
         {{2864, 7 << 1 | 9 << 7 | 2 << 12}, {2874, 0x0ABC}, {2876, 0}, {2878, 0xF000}, {2880, 0xFFFF}}},
        {"end pattern of seven bits",
         [](V& p) {
             pick(p.condition, 3);
             settle();
             enter(p.ender, {0x55}, {0x01});
         },
         {{2864, 7 << 1 | 9 << 7 | 3 << 12}, {2882, 0x55}, {2884, 0}, {2886, 0xFF81}, {2888, 0xFFFF}}},
    };
    check(v, rows);
}

TEST_F(BusWindowSim, Mil1553PageProgramsTheMil1553Registers) {
    t->set_trigger_src(0, 0, 1, true);
    auto& v = page<kel_trigger_1553>(TRIG_TYPE_MIL1553);
    using V = kel_trigger_1553;
    const std::vector<Row<V>> rows = {
        {"command word: address, sub-address, word count, T/R and parity",
         [](V& p) {
             choose(p.polarity, 1);
             choose(p.word_format, 0);
             settle();
             pick(p.type, 1);
             settle();
             enter(p.rt_addr, {0x15}, {0x01});
             pick(p.tr_bit, 2);
             enter(p.sub_addr, {0x0A}, {});
             enter(p.word_count, {0x1F}, {0x10});
             pick(p.parity, 1);
         },
         {{2614, 1 << 10},
          {2604, 0x3880},
          {2606, 0x0001},
          {2842, 1 << 10 | 1 << 11},
          {2846, 0x15 | 0x01 << 5 | 0x0A << 10},
          {2848, 0x1F << 5 | 0x10 << 10},
          {2850, 0x1F | 0x700 | 1 << 11},
          {2852, 0x1F | 0xE0 | 0x700}}},
        {"status word: the status format turns the type to status, three-valued bits",
         [](V& p) {
             choose(p.word_format, 1);
             settle();
             const int bits[8] = {2, 1, 0, 2, 1, 0, 2, 1}; // message error .. terminal flag
             for (int i = 0; i < 8; i++)
                 pick(p.status[i], bits[i]);
             pick(p.parity, 2);
         },
         {{2842, 1 << 10 | 2 << 11},
          {2850, 0x16 | 1 << 8 | 1 << 10 | 1 << 11 | 1 << 13},
          {2852, 0x04 | 0xE0 | 1 << 8 | 1 << 12}}},
        {"data word at the top of the data window",
         [](V& p) {
             pick(p.type, 3);
             settle();
             enter(p.data, {0xEF, 0xBE}, {0x0F, 0x00});
         },
         {{2842, 1 << 10 | 3 << 11}, {2756, 0xFFFF}, {2772, 0xFFFF}, {2770, 0xBEEF}, {2786, 0x000F}}},
        {"error: non-contiguous data",
         [](V& p) {
             pick(p.type, 4);
             settle();
             pick(p.error_type, 3);
         },
         {{2842, 1 << 10 | 4 << 11}, {2844, 3 << 12}}},
    };
    check(v, rows);
}

TEST_F(BusWindowSim, OneWirePageProgramsTheOneWireRegisters) {
    t->set_trigger_src(0, 0, 6, true);
    auto& v = page<kel_trigger_1_wire>(TRIG_TYPE_1WIRE);
    using V = kel_trigger_1_wire;
    const std::vector<Row<V>> rows = {
        {"search ROM command at overdrive",
         [](V& p) {
             choose(p.speed, 1);
             pick(p.method, 1);
             settle();
             pick(p.rom_cmd, 3);
         },
         {{2614, 3 << 4 | 1 << 7 | 6 << 10 | 1 << 15}, {2604, 0x7100}, {2606, 0x0002}}},
        {"ROM identifier with a don't-care family code",
         [](V& p) {
             pick(p.method, 3);
             settle();
             enter(p.rom_id, {0x28, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, {0xFF});
         },
         {{2614, 3 << 4 | 3 << 7 | 6 << 10 | 1 << 15},
          {2756, 0x0128},
          {2758, 0x0302},
          {2760, 0x0504},
          {2762, 0x0706},
          {2772, 0x00FF},
          {2774, 0},
          {2776, 0},
          {2778, 0}}},
        {"device command, data byte and a custom sequence",
         [](V& p) {
             pick(p.method, 5);
             settle();
             enter(p.dev_cmd, {0x44}, {0x0F});
             enter(p.data, {0xA5}, {0xF0});
             enter(p.cmd1, {0xCC}, {});
             enter(p.cmd2, {0xBE}, {});
             count(p.gap, 3);
         },
         {{2614, 3 << 4 | 5 << 7 | 6 << 10 | 1 << 15},
          {2766, 0x44},
          {2782, 0x0F},
          {2764, 0xA5},
          {2780, 0xF0},
          {2770, 0xCCBE},
          {2768, 3}}},
    };
    check(v, rows);
}

} // namespace
