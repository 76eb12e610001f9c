#pragma once
// A vertical controller of its own per test, over an empty cell registry, with the parts
// around it answered by a fake whose answers the tests set, and the shipped English prompt
// texts so that a queued prompt tells its id.
#include "core/channel_order/ChannelOrder.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

struct FakeYLinks : YLinks {
    bool recording = false, pf_running = false, la = false, expand = false, ready = false, probe_on = false;
    int status = 1, mode = 0, depth = 0;
    double delta_board = -100, t_cal = -100, k = -0.0215, probe_off = 0;
    bool valid[4] = {false, false, false, false};

    bool check_record_running() override { return recording; }
    bool pass_fail_running() override { return pf_running; }
    bool la_active() override { return la; }
    bool expand_status() override { return expand; }
    int get_acq_status() override { return status; }
    bool is_data_valid(int ch) override { return ch >= 0 && ch < 4 && valid[ch]; }
    int get_acq_mode() override { return mode; }
    void set_acq_mode(int m, bool) override { mode = m; }
    int get_acq_depth() override { return depth; }
    void set_acq_depth(int d, bool) override { depth = d; }
    bool drift_ready() override { return ready; }
    double drift_coefficient(int) override { return k; }
    double cal_temperature() override { return t_cal; }
    double board_temperature() override { return delta_board; }
    bool probe_state(int) override { return probe_on; }
    double probe_offset(int) override { return probe_off; }
};

class YTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        LanguagePromptMessage::instance().load(std::string(Y_TEST_ASSETS) + "/PromptMessage.xml");
        drain_prompts();
        fakes.install_links(set_y_links, y_links, links);
        y.reset(new YControl());
    }
    void TearDown() override {
        fakes.restore();
        y.reset();
        sys_param_reset_for_restart();
    }
    YModel* m(int id) { return y->get_model(id); }

    static std::string last_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    static std::string prompt_text(int id) {
        return LanguagePromptMessage::instance().get_text(prompt_message_key(id));
    }

    osc::test::TempRoot root;
    FakeYLinks links;
    osc::test::TestHooks fakes;
    std::unique_ptr<YControl> y;
};
