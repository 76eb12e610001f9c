#pragma once
// The search, mark and navigation windows on the memory display: the decode rig with the
// process's search control, mark list and navigation cells, and the acquisition side answered
// by the test (run state, scan mode, digital channels, the search tree and the engine reads).
#include "plugins/navigation/MarkControl.h"
#include "tests/ui/10_3_inch/decode/decode_ui_fixture.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/navigation/navigation_event.h"
#include "ui/10_3_inch/search/search_ui_links.h"

#include <memory>
#include <vector>

namespace osc::test {

class SearchUiTest : public DecodeUiTest {
protected:
    static void SetUpTestSuite() {
        DecodeUiTest::SetUpTestSuite();
        search_control_init();
        MarkControl::instance().init();
        kel_navigation_control::instance().init();
        navigation_event::create();
    }
    void SetUp() override {
        DecodeUiTest::SetUp();
        sc = kel_search_control::instance();
        sc->set_search_type(0, false);
        sc->set_search_save_flag(0, false);
        sc->set_search_save_type(0, false);
        sc->set_search_delay_condition(0, false);
        sc->set_search_runt_condition(0, false);
        dc->set_decode_bus_switch(4, true, false);
        dc->set_event_list_switch(4, DECODE_OFF, false);
        MarkControl::instance().set_mark_list_switch(0, false);
        MarkControl::instance().set_mark_play_status(false, false);
        kel_navigation_control::instance().set_navi_mode(0, false);
        kel_navigation_control::instance().set_play_status(0, false);
        search_ui_links& l = get_search_ui_links();
        l = search_ui_links{};
        l.scan_running = [this] { return scan; };
        l.acq_status = [this] { return running; };
        l.la_active = [this] { return la; };
        l.total_list = [this] { return root; };
        l.read_node = [this](kas_search_list_t& n) {
            ++reads;
            split(n);
        };
        deferred_actions().run_pending();
    }
    void TearDown() override {
        deferred_actions().run_pending();
        get_search_ui_links() = default_search_ui_links();
        DecodeUiTest::TearDown();
    }
    static search_record event(std::uint32_t number, std::int32_t start) {
        search_record r{};
        r.marker[0] = 0xAA;
        r.marker[1] = 0xA5;
        r.marker[2] = 0x5A;
        r.start = start;
        r.end = start + 10;
        r.number = number;
        return r;
    }
    // A flat tree of n single-event children numbered from 1.
    static search_node flat(int n) {
        auto r = std::make_shared<kas_search_list_t>();
        for (int i = 0; i < n; ++i) {
            auto c = std::make_shared<kas_search_list_t>();
            c->level = 1;
            c->events.push_back(event(static_cast<std::uint32_t>(i + 1), 100 * i));
            r->children.push_back(c);
        }
        return r;
    }
    // The engine's read of a group: three children of one event each.
    static void split(kas_search_list_t& n) {
        const std::uint32_t first = n.events.empty() ? 1 : n.events.front().number;
        for (std::uint32_t i = 0; i < 3; ++i) {
            auto c = std::make_shared<kas_search_list_t>();
            c->level = n.level + 1;
            c->events.push_back(event(first + i, static_cast<std::int32_t>(n.start + i)));
            n.children.push_back(c);
        }
    }
    // The acquisition thread's pass, then the UI's.
    static void acquisition_then_ui() {
        deferred_actions().run_pending();
        deliver();
    }

    kel_search_control* sc = nullptr;
    int running = 0;
    bool la = false;
    search_node root;
    int reads = 0;
};

} // namespace osc::test
