#pragma once
// A fresh measurement control per test over an empty cell registry, a private runtime root and
// a private measurement-library instance whose sources are flat records; the engine and side
// links start empty (no readouts, no power analysis, no cursor).
#include "PromptManager.h"
#include "YControl.h"
#include "kel_meas_control.h"
#include "meas_control_links.h"
#include "meas_engine.h"
#include "meas_lib.h"
#include "mono_clock.h"
#include "sys_param.h"
#include "temp_root.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct Triple {
    int item, src1, src2;
    bool operator==(const Triple& o) const { return item == o.item && src1 == o.src1 && src2 == o.src2; }
};
inline std::ostream& operator<<(std::ostream& os, const Triple& t) {
    return os << '(' << t.item << ',' << t.src1 << ',' << t.src2 << ')';
}

class MeasControlTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t kSources = 24;
    static constexpr double kVoltsPerCode = 0.01;
    static constexpr float kZero = 2048.0f;

    void SetUp() override {
        sys_param_reset_for_restart();
        static const bool y_made = (create_y_controller(), true);
        (void)y_made;
        meas_engine_links() = MeasEngineLinks{};
        meas_control_links() = MeasControlLinks{};
        ctx_ = meas_context_create();
        prev_ = meas_context_select(ctx_);
        std::vector<meas_thresh_cfg> th(kSources, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
        meas_common_resources res{kSources, 4096, th.data(), 0, 0.001, 0, 0};
        ASSERT_EQ(common_resources_init(&res), 1);
        // The sources set in the library are the snapshot: loading one always succeeds.
        meas_engine_links().load_source = [](std::uint8_t, int) { return true; };
        m.reset(new kel_meas_control());
        m->init();
        drain_prompts();
    }

    void TearDown() override {
        m.reset();
        meas_engine_links() = MeasEngineLinks{};
        meas_control_links() = MeasControlLinks{};
        meas_context_select(prev_);
        meas_context_destroy(ctx_);
        sys_param_reset_for_restart();
    }

    // Source s becomes a flat record at `volts`.
    void dc_source(std::uint8_t s, double volts, std::size_t n = 1000) {
        records_.emplace_back(n, kZero + static_cast<float>(volts / kVoltsPerCode));
        set_source(s, records_.back());
    }
    // Source s becomes a square wave between codes low and high.
    void square_source(std::uint8_t s, std::size_t n, std::size_t period, float low, float high) {
        std::vector<float> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = (i % period) < period / 2 ? low : high;
        records_.push_back(std::move(x));
        set_source(s, records_.back());
    }

    static std::string last_prompt_key_text() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }

    std::vector<Triple> listed() {
        std::vector<Triple> out;
        for (const auto& p : m->get_item_list())
            out.push_back({p->item, p->src1, p->src2});
        return out;
    }
    std::vector<Triple> cell_triples() {
        std::vector<Triple> out;
        MeasModel* md = m->model();
        for (int i = 0; i < MEAS_CUSTOM_SLOTS; ++i)
            out.push_back({md->custom_param_index[i]->get(), md->custom_src1[i]->get(), md->custom_src2[i]->get()});
        return out;
    }
    // Writes triples straight into the item cells, as a settings load leaves them.
    void load_cells(const std::vector<Triple>& t) {
        MeasModel* md = m->model();
        md->custom_count->set(static_cast<std::uint8_t>(t.size()), false);
        for (std::size_t i = 0; i < t.size(); ++i) {
            md->custom_param_index[i]->set(static_cast<std::uint8_t>(t[i].item), false);
            md->custom_src1[i]->set(static_cast<std::uint8_t>(t[i].src1), false);
            md->custom_src2[i]->set(static_cast<std::uint8_t>(t[i].src2), false);
        }
    }

    osc::test::TempRoot root;
    std::unique_ptr<kel_meas_control> m;

private:
    void set_source(std::uint8_t s, const std::vector<float>& d) {
        meas_source_info in{};
        in.data = d.data();
        in.start = 0;
        in.end = static_cast<std::uint32_t>(d.size());
        in.ref_pos = static_cast<std::uint32_t>(d.size() / 2);
        in.dt = 1e-6;
        in.scale = kVoltsPerCode;
        in.zero = kZero;
        ASSERT_EQ(meas_set_source(s, &in), 1);
        ASSERT_EQ(meas_statistics(s), 1);
    }

    MeasContext* ctx_ = nullptr;
    MeasContext* prev_ = nullptr;
    std::vector<std::vector<float>> records_;
};
