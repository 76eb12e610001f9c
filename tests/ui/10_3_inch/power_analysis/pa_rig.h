#pragma once
// A fresh power-analysis control per test on its own runtime root, with every link recording
// its calls as text ("add_item 67 0 1") and answering from a few settable facts.
#include "data/sys_param/DataCellBase.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct PaRecorder {
    std::vector<std::string> calls;
    int acq_status = 0;
    int sweep = 0;
    bool room = true;
    bool trend_on = false;
    float probe = 1.0f;
    bool fine[16] = {};
    int position[16] = {};
    double scale[16] = {};
    std::vector<int> prompts;

    void add(const std::string& s) { calls.push_back(s); }
    bool called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    void install(PowerAnalysisLinks& l);
};

class PaTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys_param_reset_for_restart();
        root_dirs();
        c.reset(new kel_power_analysis_control());
        rec.install(c->links());
        c->init();
        sys_param_init();
        c->after_settings_load();
        rec.calls.clear();
        rec.prompts.clear();
    }
    void root_dirs();
    // The analysis on with the given type (and its info record filled).
    void switch_on(int type) {
        c->set_analysis_type(static_cast<std::uint8_t>(type), true);
        c->set_analysis_switch(true, true);
        rec.calls.clear();
        rec.prompts.clear();
    }

    osc::test::TempRoot root;
    PaRecorder rec;
    std::unique_ptr<kel_power_analysis_control> c;
};
