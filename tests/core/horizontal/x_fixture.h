#pragma once
// A timebase controller of its own per test, over an empty cell registry, with the parts
// around the timebase answered by a stand-in whose answers the tests set, and the shipped
// English prompt texts so that a queued prompt tells its id. The stand-in is a layer over the
// acquisition's own answers, as the program stacks them: the delay remainder, the point and
// draw ratios and the scan layout come from the acquisition (here without a published
// pipeline, so its answers before the pipeline exists); the stand-in answers only what the
// program's other layers answer too, and goes in through the test hooks.
#include "core/acquire/AcquireCoreProvider.h"
#include "data/sys_param/DataCellBase.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"
#include "core/horizontal/x_scale_table.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

struct FakeLinks : WithAcquireXLinks<XLinks> {
    XControl* x = nullptr;
    bool linked = true;
    int status = 1, mode = 0, current = 0, xscale_of_data = 45;
    std::int64_t depth = 10000;
    // A mapping the acquisition failed (both ratios 0), when set; the acquisition's answer otherwise.
    bool mapping_failed = false;
    double interval = 800, custom_bw = 50;
    bool recording = false, pf_on = false, pf_running = false, la = false, custom = false;
    bool scan_blocked = false, scan_mode = false, roll_data = false, math = false;
    bool active[4] = {true, false, false, false};
    int positions[4] = {100, -200, 300, 0};
    std::map<int, DATA_ZOOM_INFO> sources, mains;
    std::vector<int> opened;
    int pass_fail_ops = 0, gate_time = 0, gesture_off = 0;

    bool pipeline_exists() override { return linked; }
    int current_main_scale_index() override { return x ? x->get_scale_index(current, false) : 18; }
    std::int64_t get_acquire_depth(int) override { return depth; }
    double get_sample_interval() override { return interval; }
    std::int64_t get_point_sample_ratio(int ch) override {
        return mapping_failed ? 0 : WithAcquireXLinks::get_point_sample_ratio(ch);
    }
    std::int64_t get_draw_extract_ratio(int ch, int s) override {
        return mapping_failed ? 0 : WithAcquireXLinks::get_draw_extract_ratio(ch, s);
    }
    bool is_scan_blocked() override { return scan_blocked; }
    bool is_scan_mode() override { return scan_mode; }
    int get_acq_status() override { return status; }
    int get_acq_mode() override { return mode; }
    bool is_roll_data() override { return roll_data; }
    bool get_source_info(int ch, DATA_ZOOM_INFO* out) override { return find(sources, ch, out); }
    bool get_main_data_info(int ch, DATA_ZOOM_INFO* out) override { return find(mains, ch, out); }
    int get_data_xscale_index(int, bool) override { return xscale_of_data; }
    int get_current_channel() override { return current; }
    bool channel_active(int ch) override { return ch >= 0 && ch < 4 && active[ch]; }
    bool set_vertical_position(int ch, int p, bool) override {
        const bool changed = positions[ch] != p;
        positions[ch] = p;
        return changed;
    }
    void set_channel_active(int ch, bool on) override {
        opened.push_back(ch);
        if (ch >= 0 && ch < 4)
            active[ch] = on;
    }
    bool has_custom_bandwidth_channel() override { return custom; }
    double get_custom_bw(int) override { return custom_bw; }
    bool check_record_running() override { return recording; }
    bool pass_fail_on() override { return pf_on; }
    bool pass_fail_running() override { return pf_running; }
    void pass_fail_set_operation(int, bool) override { ++pass_fail_ops; }
    bool la_active() override { return la; }
    void counter_set_gate_time(int v) override { gate_time = v; }
    bool math_controller_exists() override { return math; }
    void gesture_aim_off() override { ++gesture_off; }

private:
    static bool find(const std::map<int, DATA_ZOOM_INFO>& m, int ch, DATA_ZOOM_INFO* out) {
        auto it = m.find(ch);
        if (it == m.end())
            return false;
        *out = it->second;
        return true;
    }
};

// A stand-in for the acquisition pipeline's address: the controller only tests it for null.
inline AcquireSystem* fake_acquire_system() {
    static char storage;
    return reinterpret_cast<AcquireSystem*>(&storage);
}

class XTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        reset_scale_table();
        LanguagePromptMessage::instance().load(std::string(X_TEST_ASSETS) + "/PromptMessage.xml");
        drain_prompts();
        fakes.install_links(set_x_links, x_links, links);
        x.reset(new XControl());
        links.x = x.get();
    }
    void TearDown() override {
        fakes.restore();
        x.reset();
        sys_param_reset_for_restart();
        reset_scale_table();
    }
    void link() { x->associate_with_acquire_system(fake_acquire_system()); }

    // Text of the newest queued main prompt ("" when none), emptying the queue.
    static std::string last_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    static std::string last_tip() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, true) ? item.text : std::string();
    }
    static void drain_prompts() {
        last_prompt();
        last_tip();
    }
    static std::string prompt_text(int id) {
        return LanguagePromptMessage::instance().get_text(prompt_message_key(id));
    }

    osc::test::TempRoot root;
    FakeLinks links;
    osc::test::TestHooks fakes;
    std::unique_ptr<XControl> x;
};
