#include "board/channel/BRISKA_FPGA.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/hw_repush.h"
#include "board/sim/fpga/SimFpga.h"
#include "core/hardware/kel_interface_hw_sync.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every distinct callback name of the table, each bound to its own recording function.
const std::vector<std::string>& table_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const HwCommandSlot& s : kHwCommandTable)
            for (std::size_t i = 0; i < s.count; ++i)
                if (std::find(v.begin(), v.end(), s.callbacks[i]) == v.end())
                    v.emplace_back(s.callbacks[i]);
        return v;
    }();
    return names;
}

std::mutex g_ran_mtx;
std::vector<std::string> g_ran;

template <std::size_t N>
void record() {
    std::lock_guard<std::mutex> lk(g_ran_mtx);
    g_ran.push_back(table_names()[N]);
}

template <std::size_t... I>
void bind_recorders(HwCallbackRegistry& reg, std::index_sequence<I...>) {
    const HwTaskItem::PlainFn fns[] = {&record<I>...};
    ASSERT_LE(table_names().size(), sizeof...(I));
    for (std::size_t i = 0; i < table_names().size(); ++i)
        ASSERT_TRUE(reg.bind_function(table_names()[i].c_str(), fns[i])) << table_names()[i];
}

// The simulated FPGA behind the program's link, shared by the whole test program.
struct Rig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    BRISKA_FPGA link;
};

Rig& rig() {
    static Rig r;
    return r;
}

class HwTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig().attached);
        bind_recorders(registry, std::make_index_sequence<40>{});
        mgr.register_commands(registry);
        g_ran.clear();
        rig().fpga.clear_logs();
    }
    std::multiset<std::string> ran() {
        std::lock_guard<std::mutex> lk(g_ran_mtx);
        return {g_ran.begin(), g_ran.end()};
    }

    HwPassHooks hooks;
    HwCallbackRegistry registry;
    HW_TaskManager mgr{&hooks};
};

const std::multiset<std::string> kSlot26 = {"update_command_to_mso_io", "update_led_status",
                                            "set_opened_channel_bits"};

struct PassCase {
    const char* name;
    std::vector<int> pushes;
    bool pass_runs;
    std::multiset<std::string> callbacks;
};

class HwPass : public HwTable, public ::testing::WithParamInterface<PassCase> {};

TEST_P(HwPass, RunsEachCallbackOfThePendingSlotsOnce) {
    const PassCase& c = GetParam();
    for (int id : c.pushes)
        mgr.push_command(id);
    EXPECT_EQ(mgr.execute(true), c.pass_runs);
    EXPECT_EQ(ran(), c.callbacks);
    EXPECT_TRUE(mgr.is_idle());
    if (!c.pass_runs) {
        EXPECT_TRUE(rig().fpga.write_log().empty());
    }
}

std::multiset<std::string> all_of_0_to_38() {
    std::set<std::string> names;
    for (int s = 0; s < kHwCmdAll; ++s)
        for (std::size_t i = 0; i < kHwCommandTable[s].count; ++i)
            names.insert(kHwCommandTable[s].callbacks[i]);
    return {names.begin(), names.end()};
}

std::multiset<std::string> with26(std::multiset<std::string> s) {
    for (const auto& n : kSlot26)
        if (!s.count(n))
            s.insert(n);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, HwPass,
    ::testing::Values(
        PassCase{"NothingPending", {}, false, {}},
        PassCase{"OutOfRangeIds", {44, -1, 1000}, false, {}},
        PassCase{"SameSlotThreeTimes", {11, 11, 11}, true,
                 with26({"set_trigger_voltage_to_hw", "set_trigger_parameter"})},
        PassCase{"VerticalAndTriggerSource", {5, 8}, true,
                 {"update_command_to_mso_io", "adjust_vertical_gain", "update_led_status",
                  "set_opened_channel_bits", "set_trigger_source_to_hw", "set_trigger_voltage_to_hw",
                  "set_trigger_parameter"}},
        PassCase{"SlotWithoutCallbacks", {17}, true, kSlot26},
        // 39 stands for 0..38 only: calibration, record and clear stay out.
        PassCase{"FullResync", {39}, true, all_of_0_to_38()},
        PassCase{"ClearAndRecord", {42, 41}, true, with26({"set_acquire_clean", "record_hw"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HwTable, OutOfRangePushesAreRefused) {
    EXPECT_FALSE(mgr.push_command(44));
    EXPECT_FALSE(mgr.push_command(-1));
    EXPECT_TRUE(mgr.is_idle());
    EXPECT_TRUE(mgr.push_command(kHwCmdPending));
    EXPECT_FALSE(mgr.is_idle());
}

TEST_F(HwTable, RunningOneSlotNowLeavesFlagsAlone) {
    EXPECT_TRUE(mgr.exe_this_command(kHwCmdIoAndLeds));
    EXPECT_EQ(ran(), kSlot26);
    EXPECT_FALSE(mgr.is_pending(kHwCmdIoAndLeds));
    EXPECT_TRUE(mgr.is_idle());
    mgr.push_command(kHwCmdIoAndLeds);
    EXPECT_TRUE(mgr.exe_this_command(kHwCmdIoAndLeds));
    EXPECT_TRUE(mgr.is_pending(kHwCmdIoAndLeds));
    EXPECT_FALSE(mgr.exe_this_command(44));
}

TEST_F(HwTable, UnboundTargetsGetNoItems) {
    HwCallbackRegistry partial;
    HW_TaskManager m(&hooks);
    m.register_commands(partial);
    EXPECT_EQ(m.item_count(5), 0u);
    bind_register_callbacks(partial);
    m.register_commands(partial);
    EXPECT_EQ(m.item_count(42), 1u);
    EXPECT_EQ(m.item_count(37), 1u);
    // The front-end and LED updates are register operations too; the vertical gain is not.
    EXPECT_EQ(m.item_count(5), 2u);
    EXPECT_FALSE(partial.bind_function("not_a_table_callback", &record<0>));
    EXPECT_EQ(mgr.item_count(13), 8u);
    EXPECT_EQ(mgr.item_count(39), 0u);
}

struct Target {
    int runs = 0;
    void sync() { ++runs; }
};

TEST_F(HwTable, MemberItemsOfOneTargetRunOncePerPass) {
    Target y;
    HwCallbackRegistry reg;
    ASSERT_TRUE(reg.bind(kHwCbVerticalGain, &y, &Target::sync));
    EXPECT_FALSE(reg.bind<Target>("adjust_vertical_gain", nullptr, &Target::sync));
    HW_TaskManager m(&hooks);
    m.register_commands(reg);
    m.push_command(kHwCmdAll);
    EXPECT_TRUE(m.execute(true));
    EXPECT_EQ(y.runs, 1);
    m.add_member<Target>(44, 1, &y, &Target::sync, "x");
    m.add_member<Target>(3, 1, nullptr, &Target::sync, "x");
    EXPECT_EQ(m.item_count(3), 0u);
}

std::vector<osc::sim::RegWrite> pass_writes(HW_TaskManager& mgr, bool rst) {
    rig().fpga.clear_logs();
    mgr.execute(rst);
    return rig().fpga.write_log();
}

TEST_F(HwTable, PassEndsWithTheFixedRegisterWrites) {
    HwCallbackRegistry none;
    HW_TaskManager m(&hooks);
    m.register_commands(none);
    hooks.acquisition.acq_running = [] { return true; };
    hooks.channels.channel_order = [] { return std::uint16_t{0xE4E4}; };
    hooks.outputs.square_sel = [](int i) { return std::uint8_t(i == 0 ? 3 : 2); };
    std::vector<int> order;
    hooks.acquisition.channel_active = [](int ch) { return ch == 1 || ch == 3; };
    hooks.acquisition.update_phy_channel_exe_status = [&order](int ch) { order.push_back(ch); };
    bool drawn = false;
    hooks.acquisition.set_draw_image_param = [&drawn](bool recorded) { drawn = !recorded; };

    m.push_command(kHwCmdZoomWindow);
    std::vector<osc::sim::RegWrite> running = {{2, 15}, {166, 0xE4E4}, {252, 0x0203},
                                               {142, 0}, {776, 0}, {2, 0}};
    EXPECT_EQ(pass_writes(m, true), running);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_TRUE(drawn);

    hooks.acquisition.acq_running = [] { return false; };
    drawn = false;
    m.push_command(kHwCmdZoomWindow);
    std::vector<osc::sim::RegWrite> stopped = {{2, 0}, {166, 0xE4E4}, {252, 0x0203},
                                               {142, 1}, {776, 0}, {2, 0}};
    EXPECT_EQ(pass_writes(m, false), stopped);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(pass_writes(m, false).empty());
}

TEST_F(HwTable, RegisterCallbacksWriteTheirRegisters) {
    HwCallbackRegistry reg;
    bind_register_callbacks(reg);
    HW_TaskManager m(&hooks);
    m.register_commands(reg);
    rig().fpga.clear_logs();
    m.exe_this_command(kHwCmdAcqClean);
    hw_pass_hooks().outputs.aux_out_mode = [] { return 2; };
    m.exe_this_command(kHwCmdAuxOutput);
    hw_pass_hooks().outputs.aux_out_mode = nullptr;
    std::vector<osc::sim::RegWrite> expect = {{352, 0}, {352, 1}, {12, 5}};
    EXPECT_EQ(rig().fpga.write_log(), expect);
}

TEST_F(HwTable, PushesDuringPassesAreNeverLost) {
    // Four setters change a value and push their slot while passes run; each slot's callback
    // takes the value it sees. After the last pass every callback must have seen the last value.
    constexpr int kSlots[4] = {6, 10, 19, 24};
    static std::atomic<int> value[4];
    static std::atomic<int> seen[4];
    // Each callback takes a little while, so that pushes land inside running passes.
    struct Sync {
        static void take(int i) {
            seen[i].store(value[i].load());
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        static void s0() { take(0); }
        static void s1() { take(1); }
        static void s2() { take(2); }
        static void s3() { take(3); }
    };
    HwCallbackRegistry reg;
    reg.bind_function(kHwCbTriggerMode, &Sync::s0);
    reg.bind_function(kHwCbTriggerHoldoff, &Sync::s1);
    reg.bind_function(kHwCbDisplayMode, &Sync::s2);
    reg.bind_function(kHwCbPersist, &Sync::s3);
    HW_TaskManager m(&hooks);
    m.register_commands(reg);
    for (int i = 0; i < 4; ++i) {
        value[i] = 0;
        seen[i] = -1;
    }
    std::atomic<bool> done{false};
    std::vector<std::thread> setters;
    for (int t = 0; t < 4; ++t) {
        setters.emplace_back([&, t] {
            for (int i = 1; i <= 3000; ++i) {
                value[t].store(i);
                m.push_command(kSlots[t]);
                if (i % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(5));
            }
        });
    }
    std::thread acquisition([&] {
        while (!done.load())
            m.execute(true);
    });
    for (auto& s : setters)
        s.join();
    done.store(true);
    acquisition.join();
    while (!m.is_idle())
        m.execute(true);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(seen[t].load(), 3000) << "slot " << kSlots[t];
}

TEST_F(HwTable, ACallbacksOwnPushWaitsForTheNextPass) {
    static HW_TaskManager* self = nullptr;
    static int runs = 0;
    struct Sync {
        static void again() {
            if (++runs == 1)
                self->push_command(kHwCmdTriggerMode);
        }
    };
    HwCallbackRegistry reg;
    reg.bind_function(kHwCbTriggerMode, &Sync::again);
    HW_TaskManager m(&hooks);
    self = &m;
    m.register_commands(reg);
    runs = 0;
    m.push_command(kHwCmdTriggerMode);
    EXPECT_TRUE(m.execute(true));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(m.is_idle());
    EXPECT_TRUE(m.is_pending(kHwCmdTriggerMode));
    EXPECT_TRUE(m.execute(true));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(m.is_idle());
}

struct SyncObject : kel_interface_hw_sync {
    explicit SyncObject(std::vector<int>& log, int id) : log_(log), id_(id) {}
    void sync_to_hw() override { log_.push_back(id_); }
    std::vector<int>& log_;
    int id_;
};

TEST(HwSyncObjects, AllLiveObjectsSyncInConstructionOrder) {
    std::vector<int> log;
    SyncObject a(log, 1);
    {
        SyncObject b(log, 2);
        SyncObject c(log, 3);
        sync_all_hw_objects();
    }
    sync_all_hw_objects();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1}));
}

// The program-wide entry points, before and after the manager exists (one test: the manager
// is created once per process).
TEST(HwManagerEntryPoints, RefuseBeforeCreationThenWork) {
    ASSERT_TRUE(rig().attached);
    EXPECT_EQ(get_hw_manager(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hw_push_command(kHwCmdAcqClean));
    EXPECT_FALSE(hw_execute(true));
    EXPECT_FALSE(hw_execute_cmd(kHwCmdIoAndLeds));
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clear_fpga\r\n"), std::string::npos);
    EXPECT_NE(out.find("hardware manager not init..\r"), std::string::npos);

    HW_TaskManager* m = create_hw_manager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(get_hw_manager(), m);
    EXPECT_EQ(create_hw_manager(), m);
    EXPECT_EQ(m->item_count(42), 1u);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hw_push_command(kHwCmdAcqClean));
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("clear_fpga\r\n"), std::string::npos);
    rig().fpga.clear_logs();
    EXPECT_TRUE(hw_execute(false));
    auto log = rig().fpga.write_log();
    EXPECT_NE(std::find(log.begin(), log.end(), osc::sim::RegWrite{352, 1}), log.end());
    EXPECT_FALSE(hw_execute(false));
}

// A change whose settings were refused marks its hardware commands pending again (a pass may have
// programmed the new values before they were taken back); a change that was kept marks nothing.
// After the entry points' test, which creates the program's manager.
TEST(HwManagerEntryPoints, ARefusedChangeIsProgrammedAgain) {
    HW_TaskManager* m = create_hw_manager();
    ASSERT_NE(m, nullptr);
    while (hw_execute(false)) {
    }
    { hw_repush_if_refused kept{kHwCmdChannel, kHwCmdTriggerLevel}; }
    EXPECT_FALSE(m->is_pending(kHwCmdChannel));
    {
        hw_repush_if_refused refused{kHwCmdChannel, kHwCmdTriggerLevel};
        osc::note_store_failure();
    }
    EXPECT_TRUE(m->is_pending(kHwCmdChannel));
    EXPECT_TRUE(m->is_pending(kHwCmdTriggerLevel));
    EXPECT_FALSE(m->is_pending(kHwCmdDepth));
    while (hw_execute(false)) {
    }
}

} // namespace
