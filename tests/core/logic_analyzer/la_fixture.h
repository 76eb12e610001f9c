#pragma once
// A digital-channel controller whose pushed commands, prompts, trigger rows and commands are
// recorded, with the neighbours' answers the tests set.
#include "tests/core/trigger/trigger_fixture.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class LaTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        make();
    }
    void TearDown() override {
        la.reset();
        TriggerTest::TearDown();
    }
    void make() {
        LaLinks l;
        l.push = [this](int id) {
            pushed.push_back(id);
            return true;
        };
        l.prompt = [this](int id) { prompts.push_back(id); };
        l.trigger_src = [this](int row) { return rows[row]; };
        l.set_trigger_src = [this](int row, int src) { rows[row] = src; };
        l.select_trigger_row = [this](int row) { selected.push_back(row); };
        l.timebase_mode = [this] { return mode; };
        l.xy_uses_ch3_or_ch4 = [this] { return xy_ch3; };
        l.channel_on = [this](int ch) { return ch_on[ch]; };
        l.set_channel_on = [this](int ch, bool on) { ch_on[ch] = on; };
        l.probe_attached = [this] { return probe; };
        l.calibrating = [this] { return calibrating; };
        l.set_led = [this](bool on) { led = on; };
        l.run_command = [this](const char* cmd) {
            commands.push_back(cmd);
            return 0;
        };
        la.reset(new Logic_Analyzer_Control(l));
    }
    std::unique_ptr<Logic_Analyzer_Control> la;
    std::vector<int> pushed, prompts, selected;
    std::vector<std::string> commands;
    std::map<int, int> rows{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    std::map<int, bool> ch_on{{2, false}, {3, false}};
    int mode = 0;
    bool xy_ch3 = false, probe = true, calibrating = false, led = false;
};

