#pragma once
// A decode controller whose marked command slots and prompts are recorded, with channel,
// acquisition and search answers the tests set, over a private runtime root and an empty
// cell registry (as at program start).
#include "tests/core/trigger/trigger_fixture.h"
#include "plugins/decode/DecodeControl.h"

#include <array>
#include <memory>
#include <vector>

class DecodeTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        for (auto& c : channels) {
            c.exists = true;
            c.volts_per_div = 1.0;
        }
        make_control();
    }
    void TearDown() override {
        dc.reset();
        TriggerTest::TearDown();
    }
    void make_control() {
        dc.reset(new DecodeControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
        dc->set_links(fake_links());
        dc->set_search_links({.search_type = [this] { return search_type; },
                              .search_param_hw_sync = [this] { ++search_syncs; }});
    }
    DecodeLinks fake_links() {
        DecodeLinks l;
        l.channel = [this](int ch) { return ch >= 0 && ch < 16 ? channels[ch] : DecodeChannelState{}; };
        l.prompt = [this](int id) { prompts.push_back(id); };
        l.la_active = [this] { return la_on; };
        l.acq_status = [this] { return acq_status; };
        l.data_settings = [this](int ch, DecodeDataSettings* out) {
            if (ch < 0 || ch > 3)
                return false;
            *out = data[ch];
            return true;
        };
        return l;
    }
    void clear_records() {
        pushed.clear();
        prompts.clear();
    }

    std::array<DecodeChannelState, 16> channels{};
    std::array<DecodeDataSettings, 4> data{};
    bool la_on = false;
    int search_type = 0;
    int search_syncs = 0;
    int acq_status = 1;
    std::vector<int> pushed, prompts;
    std::unique_ptr<DecodeControl> dc;
};
