#pragma once
// A fresh trigger controller with its hardware side over the simulated FPGA: a test sets
// cells of set 0, runs one callback and compares the register writes it made.
#include "tests/core/hardware/hw_test_rig.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "tests/core/trigger/trigger_fixture.h"
#include "tests/support/test_hooks.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

using TriggerCallback = void (TriggerSystem::*)();

inline void set_type(TriggerControl& tc, int type) {
    tc.model().set_trigger_type(0, static_cast<std::uint8_t>(type), false);
}
// Sources of rows 0, 1, ... of set 0.
inline void set_rows(TriggerControl& tc, std::initializer_list<int> sources) {
    int row = 0;
    for (int s : sources)
        tc.model().set_trigger_src(0, row++, static_cast<std::uint8_t>(s), false);
}
// Stores a pair as a settings file may hold it, past the model's own limit.
inline void store_raw_pair(DataCellIO<std::uint64_t>* cell, std::uint64_t lower, std::uint64_t upper) {
    std::uint64_t pair[2] = {lower, upper};
    cell->set(pair, sizeof pair, false);
}

// The writes to one register, in order.
inline std::vector<int> writes_to(const Writes& log, std::uint16_t reg) {
    std::vector<int> out;
    for (const auto& w : log)
        if (w.addr == reg)
            out.push_back(w.value);
    return out;
}
// The last write to a register in a log (-1 when it was not written).
inline int last_in(const Writes& log, std::uint16_t reg) {
    int v = -1;
    for (const auto& w : log)
        if (w.addr == reg)
            v = w.value;
    return v;
}
// A 32-bit value written as two registers, low half first.
inline std::uint32_t u32_in(const Writes& log, std::uint16_t low, std::uint16_t high) {
    return static_cast<std::uint32_t>(last_in(log, low)) | static_cast<std::uint32_t>(last_in(log, high)) << 16;
}

// Which sources the pattern words may use: analog channels on unless switched off here,
// digital lines off unless switched on.
struct SyncLinks : TriggerSystemLinks {
    bool channel_on[4] = {true, true, true, true};
    bool digital_on = false;
    TriggerHwChannel channel(int c) override {
        TriggerHwChannel ch;
        ch.on = c >= 0 && c < 4 && channel_on[c];
        return ch;
    }
    bool la_active() override { return digital_on; }
};

class TriggerSyncTest : public TriggerTest {
  protected:
    using Callback = TriggerCallback;

    // The simulated FPGA and its link live for the whole program, under their own root.
    static void SetUpTestSuite() { hw_rig(); }

    void SetUp() override {
        TriggerTest::SetUp();
        ASSERT_TRUE(hw_rig().attached);
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
        sys.attach(tc.get(), hw_rig().hw);
        fakes.install_links(set_trigger_system_links, trigger_system_links, links);
        // Before the settings load the pair cells hold zero bytes; give every pair its
        // default (4, 5) as the load would.
        for (auto* pair : {tc->model().set_cells(0).trigger_timewidth, tc->model().share().slope_time_width,
                           tc->model().share().runt_time_width, tc->model().share().delay_time_width,
                           tc->model().share().duration_time_width})
            pair->load_default(false);
        hw_rig().fpga.clear_logs();
    }
    void TearDown() override {
        fakes.restore();
        tc.reset();
        TriggerTest::TearDown();
    }

    // The writes one callback makes.
    Writes run(Callback cb) {
        hw_rig().fpga.clear_logs();
        (sys.*cb)();
        return hw_rig().fpga.write_log();
    }
    // The last value written to a register by one callback (-1 when it was not written).
    int last_write(Callback cb, std::uint16_t reg) {
        int v = -1;
        for (const auto& w : run(cb))
            if (w.addr == reg)
                v = w.value;
        return v;
    }

    std::vector<int> take_pushed() {
        std::vector<int> out;
        out.swap(pushed);
        return out;
    }

    std::vector<int> pushed;
    std::unique_ptr<TriggerControl> tc;
    TriggerSystem sys;
    SyncLinks links;
    osc::test::TestHooks fakes;
};
