#pragma once
// A fresh measurement control per test over an empty cell registry, a private runtime root and
// a private measurement-library instance whose sources are flat records; the engine and side
// links start empty (no readouts, no power analysis, no cursor).
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "tests/ui/10_3_inch/meas/meas_lib_sources.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"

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
    osc::test::TestHooks fakes;
    static constexpr std::uint8_t kSources = osc::test::MeasLibSources::kSources;
    static constexpr float kZero = osc::test::MeasLibSources::kZero;

    void SetUp() override {
        sys_param_reset_for_restart();
        static const bool y_made = (create_y_controller(), true);
        (void)y_made;
        meas_engine_links() = MeasEngineLinks{};
        meas_math_links() = MeasMathLinks{};
        meas_cursor_links() = MeasCursorLinks{};
        meas_power_links() = MeasPowerLinks{};
        sources = std::make_unique<osc::test::MeasLibSources>();
        m.reset(new kel_meas_control());
        m->init();
        drain_prompts();
    }

    void TearDown() override {
        m.reset();
        meas_engine_links() = MeasEngineLinks{};
        meas_math_links() = MeasMathLinks{};
        meas_cursor_links() = MeasCursorLinks{};
        meas_power_links() = MeasPowerLinks{};
        sources.reset();
        sys_param_reset_for_restart();
    }

    void dc_source(std::uint8_t s, double volts, std::size_t n = 1000) { sources->dc_source(s, volts, n); }
    void square_source(std::uint8_t s, std::size_t n, std::size_t period, float low, float high) {
        sources->square_source(s, n, period, low, high);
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
    std::unique_ptr<osc::test::MeasLibSources> sources;
};
