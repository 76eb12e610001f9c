#include "tests/ui/10_3_inch/power_analysis/pa_rig.h"

#include <filesystem>
#include <string>

namespace {

std::string join(std::initializer_list<long long> v) {
    std::string s;
    for (long long x : v)
        s += " " + std::to_string(x);
    return s;
}

} // namespace

void PaRecorder::install(PowerAnalysisLinks& l) {
    auto* r = this;
    l.remove_items_of_kind = [r](int k) { r->add("remove_kind" + join({k})); };
    l.remove_item = [r](int i, int a, int b) { r->add("remove_item" + join({i, a, b})); };
    l.add_item = [r](int i, int a, int b) { r->add("add_item" + join({i, a, b})); };
    l.has_room = [r](int n) {
        r->add("has_room" + join({n}));
        return r->room;
    };
    l.set_meas_on = [r](bool on) { r->add("meas_on" + join({on})); };
    l.set_stati_on = [r](bool on) { r->add("stati_on" + join({on})); };
    l.set_snap_on = [r](bool on) { r->add("snap_on" + join({on})); };
    l.reset_item_statistics = [r](int i) { r->add("reset_stats" + join({i})); };
    l.set_trend_item = [r](int i, int a, int b) { r->add("trend_item" + join({i, a, b})); };
    l.trend_is_on = [r] { return r->trend_on; };
    l.set_trend_on = [r](bool on, bool) {
        r->trend_on = on;
        r->add("trend_on" + join({on}));
    };
    l.counter_frequency = [](int) { return 50.0; };
    l.channel_on = [](int) { return true; };
    l.set_channel_on = [r](int ch, bool on) { r->add("channel_on" + join({ch, on})); };
    l.probe_ratio = [r](int) { return r->probe; };
    l.set_unit = [r](int ch, int u) { r->add("unit" + join({ch, u})); };
    l.set_coupling = [r](int ch, int cpl) {
        r->add("coupling" + join({ch, cpl}));
        return true;
    };
    l.set_bandwidth_limit = [r](int ch, int b) { r->add("bandwidth" + join({ch, b})); };
    l.set_scale_value = [r](int ch, double v) {
        r->scale[ch] = v;
        r->add("scale" + join({ch}));
    };
    l.move_vertical_zero = [r](int ch) { r->add("move_zero" + join({ch})); };
    l.set_position = [r](int ch, int p, bool) {
        const bool changed = r->position[ch] != p;
        r->position[ch] = p;
        r->add("position" + join({ch, p}));
        return changed;
    };
    l.clear_fft_hold = [r](int ch) { r->add("clear_fft_hold" + join({ch})); };
    l.fine_on = [r](int ch) { return r->fine[ch]; };
    l.set_fine_on = [r](int ch, bool on, bool) { r->fine[ch] = on; };
    l.clear_fine_value = [](int) { return true; };
    l.readjust_scale = [r](int ch) { r->add("readjust" + join({ch})); };
    l.push_command = [r](int id) { r->add("push" + join({id})); };
    l.set_time_scale_index = [r](int ch, int i) { r->add("time_index" + join({ch, i})); };
    l.refresh_time_scale = [r](int ch) { r->add("time_refresh" + join({ch})); };
    l.set_time_depth = [r](int ch, std::int64_t d) { r->add("time_depth" + join({ch, d})); };
    l.move_time_zero = [r](int ch) { r->add("time_zero" + join({ch})); };
    l.set_time_fine = [r](int ch, bool on) { r->add("time_fine" + join({ch, on})); };
    l.set_time_scale = [r](int ch, double ps) { r->add("time_scale" + join({ch, static_cast<long long>(ps)})); };
    l.scale_table_time = [](int) { return 1e11; };  // 100 ms/div
    l.set_roll = [r](bool on) { r->add("roll" + join({on})); };
    l.acq_status = [r] { return r->acq_status; };
    l.run = [r](int s) { r->add("run" + join({s})); };
    l.stop = [r] { r->add("stop"); };
    l.set_acq_depth = [r](int m) { r->add("acq_depth" + join({m})); };
    l.set_acq_mode = [r](int m) { r->add("acq_mode" + join({m})); };
    l.sweep = [r] { return r->sweep; };
    l.set_sweep = [r](int f, int s) { r->add("sweep" + join({f, s})); };
    l.set_trigger_type = [r](int f, int t) { r->add("trig_type" + join({f, t})); };
    l.set_trigger_src = [r](int f, int row, int s) { r->add("trig_src" + join({f, row, s})); };
    l.set_trigger_coupling = [r](int f, int cpl) { r->add("trig_coupling" + join({f, cpl})); };
    l.set_polarity = [r](int f, int row, int p) { r->add("polarity" + join({f, row, p})); };
    l.set_level_position = [r](int s, int row, int p) { r->add("level" + join({s, row, p})); };
    l.set_math1 = [r](int op, int a, int b) { r->add("math1" + join({op, a, b})); };
    l.autoset_init = [r] { r->add("autoset_init"); };
    l.autoset_power = [r](int t, int v, int i, int p, double d) {
        r->add("autoset_power" + join({t, v, i, p, static_cast<long long>(d * 1000)}));
    };
    l.prompt = [r](int id) { r->prompts.push_back(id); };
    l.beep = [r](int hz, int ms) { r->add("beep" + join({hz, ms})); };
}

void PaTest::root_dirs() { std::filesystem::create_directories(root.host("/run/media/mmcblk0p7")); }
