#pragma once
// A search control over a test decode controller and trigger controller, with marked command
// slots recorded and channel, record and time-base answers the tests set; the register
// programming and the event store write to the simulated FPGA of the test program.
#include "tests/core/hardware/hw_test_rig.h"
#include "tests/plugins/decode/decode_fixture.h"

#include "core/trigger/TriggerControl.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/search/kel_search_system.h"
#include "plugins/search/search_mark.h"
#include "platform/sys_path.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class SearchTest : public DecodeTest {
protected:
    void SetUp() override {
        // The program's simulated FPGA lays out a root of its own when first made: the
        // test's root is made current again after it.
        hw_rig();
        osc::set_sys_root(root.path());
        DecodeTest::SetUp();
        tc.reset(new TriggerControl([](int) { return true; }));
        sc.reset(new kel_search_control([this](int id) {
            search_pushed.push_back(id);
            return true;
        }));
        sc->set_decode_control(dc.get());
        sc->set_trigger_control(tc.get());
        dc->set_trigger_control(tc.get());
        record.SampleTime = 1000;  // 1 GSa/s
        record.Trigger = 5000;
        record.End = record.Right = 10000;
        record.bValid = 1;
        sc->set_links(links());
        sc->set_picture_links({.save_screen = [this](const char*) { return picture_result; }});
        mark.reset(new search_mark(sc.get(), hw_rig().hw));
        sc->set_mark(mark.get());
        sys.reset(new kel_search_system(sc.get(), mark.get(), hw_rig().hw));
    }
    void TearDown() override {
        sys.reset();
        mark.reset();
        sc.reset();
        dc->set_trigger_control(nullptr);
        tc.reset();
        DecodeTest::TearDown();
    }
    SearchLinks links() {
        SearchLinks l;
        l.channel_on = [this](int ch) { return ch >= 0 && ch < 16 && channels[ch].on; };
        l.la_active = [this] { return la_on; };
        l.la_channel_active = [this](int ch) { return la_on && ch >= 0 && ch < 16 && la_channels[ch]; };
        l.source_info = [this](int, DATA_ZOOM_INFO* out) {
            *out = record;
            return true;
        };
        l.display_mapping = [this](int, const DATA_ZOOM_INFO&, DATA_ZOOM_INFO* d) {
            *d = screen;
            return true;
        };
        l.window_info = [this](int, bool, DATA_ZOOM_INFO* data, DATA_ZOOM_INFO* display) {
            *data = record;
            *display = screen;
            return true;
        };
        l.acq_status = [this] { return acq_status; };
        l.acq_mode = [] { return 0; };
        l.scan_running = [this] { return scanning; };
        l.read_depth = [this] { return depth; };
        l.current_channel = [] { return 0; };
        l.scale_time_ps = [this](int) { return scale_ps; };
        l.trigger_time_ps = [this](int) { return trigger_ps; };
        l.time_to_point = [](double scale, double t) { return static_cast<int>(500 - std::llround(t * 100 / scale)); };
        l.set_position = [this](int, std::int64_t p) { positions.push_back(p); };
        l.zoom_enabled = [this] { return zoom_on; };
        l.zoom_enable = [this] { ++zoom_switches; };
        l.set_zoom_window = [this](double a, double b) { zoom_windows.push_back({a, b}); };
        l.add_long_task = [this](const std::string& name, std::function<void()> body) {
            for (const auto& t : tasks)
                if (t.first == name)
                    return false;
            tasks.emplace_back(name, std::move(body));
            return true;
        };
        return l;
    }
    // The registers written since the last clear, (address, value) in order.
    static std::vector<osc::sim::RegWrite> writes() { return hw_rig().fpga.write_log(); }
    static std::uint16_t last_write(std::uint16_t addr) {
        std::uint16_t v = 0xFFFF;
        for (const auto& w : hw_rig().fpga.write_log())
            if (w.addr == addr)
                v = w.value;
        return v;
    }

    std::unique_ptr<TriggerControl> tc;
    std::unique_ptr<kel_search_control> sc;
    std::unique_ptr<search_mark> mark;
    std::unique_ptr<kel_search_system> sys;
    std::vector<int> search_pushed;
    bool la_channels[16] = {};
    bool scanning = false;
    std::int64_t depth = 10000;
    DATA_ZOOM_INFO record, screen;
    double scale_ps = 1e6;  // 1 us/div
    double trigger_ps = 0;
    bool zoom_on = false;
    int zoom_switches = 0;
    int picture_result = 0;
    std::vector<std::int64_t> positions;
    std::vector<std::pair<double, double>> zoom_windows;
    std::vector<std::pair<std::string, std::function<void()>>> tasks;
};
