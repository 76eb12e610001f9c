// The event store: the FIFO stream check, the node trees and their counts, and the centring
// on an event.
#include "tests/plugins/search/search_fixture.h"

#include <cstring>

namespace {

std::vector<std::uint8_t> rec(std::int32_t start, std::uint32_t number, std::int32_t end) {
    search_record r{};
    r.marker[0] = 0xAA;
    r.marker[1] = 0xA5;
    r.marker[2] = 0x5A;
    r.start = start;
    r.number = number;
    r.end = end;
    std::vector<std::uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& b) { to.insert(to.end(), b.begin(), b.end()); }

kas_search_list_t node_with(std::int64_t start, std::int64_t end, std::uint32_t interval,
                            std::vector<std::pair<std::int32_t, std::uint32_t>> events) {
    kas_search_list_t n;
    n.start = start;
    n.end = end;
    n.interval = interval;
    for (auto [k, num] : events) {
        search_record r{};
        r.start = r.end = k;
        r.number = num;
        n.events.push_back(r);
    }
    return n;
}

TEST(SearchRecords, GarbageCostsOnlyItsOwnBytesAndBadRecordsAreDropped) {
    std::vector<std::uint8_t> s;
    append(s, rec(10, 1, 20));
    s.push_back(0x55);  // one garbage byte
    append(s, rec(30, 2, 40));
    append(s, rec(50, 0, 60));   // event number 0
    append(s, rec(70, 4, 65));   // end before start
    append(s, rec(80, 5, 1001)); // end past the limit
    append(s, rec(90, 6, 95));
    std::vector<search_record> out;
    search_mark::parse_records(s.data(), s.size(), 100, 1000, 10, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].start, 110);
    EXPECT_EQ(out[0].number, 11u);
    EXPECT_EQ(out[1].start, 130) << "found at the next offset";
    EXPECT_EQ(out[1].end, 140);
    EXPECT_EQ(out[2].number, 16u);
}

TEST(SearchRecords, ChildrenTakeOneSegmentEachWithTheirCounts) {
    // Segments of 100 from 0: events 1 at 10, 2 at 150, the next read event numbered 5 at 420.
    kas_search_list_t n = node_with(0, 1000, 100, {{10, 1}, {150, 2}, {420, 5}});
    search_mark::build_children(n);
    ASSERT_EQ(n.children.size(), 3u);
    EXPECT_EQ(n.children[0]->start, 0);
    EXPECT_EQ(n.children[0]->end, 100);
    EXPECT_EQ(n.children[0]->interval, 1u);
    EXPECT_EQ(n.children[0]->level, 1);
    EXPECT_EQ(n.children[0]->more, 0) << "numbers 1 and 2 are consecutive";
    EXPECT_EQ(n.children[1]->more, 1);
    EXPECT_EQ(n.children[1]->count, 3) << "events 2, 3 and 4";
    EXPECT_EQ(n.children[2]->more, 0) << "a single last event";

    kas_search_list_t m = node_with(0, 200, 100, {{5, 10}, {120, 14}});
    search_mark::build_children(m);
    ASSERT_EQ(m.children.size(), 2u);
    EXPECT_EQ(m.children[0]->count, 4);

    kas_search_list_t last = node_with(0, 100, 100, {{10, 7}, {20, 8}, {30, 9}});
    search_mark::build_children(last);
    ASSERT_EQ(last.children.size(), 1u);
    EXPECT_EQ(last.children[0]->more, 1);
    EXPECT_EQ(last.children[0]->count, 3);

    kas_search_list_t shortspan = node_with(0, 30, 100, {{10, 1}, {20, 2}});
    search_mark::build_children(shortspan);
    EXPECT_EQ(shortspan.children.size(), 1u) << "a span shorter than the interval";
}

TEST(SearchRecords, TheExportDropsOnlyARepeatedLastEvent) {
    auto ev = [](std::uint32_t n) {
        search_record r{};
        r.number = n;
        return r;
    };
    EXPECT_EQ(search_export_events({ev(1)}).size(), 1u) << "one event is exported";
    EXPECT_EQ(search_export_events({ev(1), ev(2), ev(3)}).size(), 3u);
    EXPECT_EQ(search_export_events({ev(1), ev(2), ev(2)}).size(), 2u);
    EXPECT_TRUE(search_export_events({}).empty());
}

class SearchStore : public SearchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        SearchTest::SetUp();
        channels[0].on = true;
        dc->set_decode_bus_switch(SEARCH_BUS, true, false);
        hw_rig().reads.clear_decoder();
        // Records are fed by hand here: no engine pass replaces them.
        hw_rig().fpga.write(2602, 0);
        hw_rig().fpga.clear_logs();
    }
    void TearDown() override {
        hw_rig().reads.clear_decoder();
        SearchTest::TearDown();
    }
};

TEST_F(SearchStore, APassReadsTheRecordInAThousandSegments) {
    depth = 1000000;
    record.End = record.Right = depth;
    hw_rig().reads.set_decoder_done(true);
    EXPECT_EQ(mark->refresh(), 0);
    EXPECT_EQ(mark->get_total_list()->interval, 1000u);
    EXPECT_EQ(last_write(2602), 21) << "the decoder runs as the search engine";
    // The first read is the total list's: the whole depth.
    std::vector<std::uint16_t> lengths;
    for (const auto& w : writes())
        if (w.addr == 2582 || w.addr == 2584)
            lengths.push_back(w.value);
    ASSERT_GE(lengths.size(), 2u);
    EXPECT_EQ(lengths[0] | std::uint32_t(lengths[1]) << 16, 1000000u);
    EXPECT_EQ(sc->get_search_list(), 1);

    scanning = true;
    EXPECT_EQ(mark->refresh(), -1);
    EXPECT_EQ(sc->get_search_list(), 0);
    EXPECT_TRUE(mark->get_total_list()->events.empty());
}

TEST_F(SearchStore, SearchOffOrSourceHiddenRunsNoPass) {
    dc->set_decode_bus_switch(SEARCH_BUS, false, false);
    EXPECT_EQ(mark->check_search(), -1);
    dc->set_decode_bus_switch(SEARCH_BUS, true, false);
    EXPECT_EQ(mark->check_search(), 1);
    channels[0].on = false;
    EXPECT_EQ(mark->check_search(), -1);
}

TEST_F(SearchStore, CentringSizesTheZoomByTheEventsOnScreen) {
    struct Row {
        std::size_t events;
        double half_divisions;
        double stored;
    } rows[] = {{300, 0.078125, 256}, {10, 2, 10}};
    for (const Row& r : rows) {
        // The store's on-screen list with r.events events, through a pass over a fed stream.
        std::vector<std::uint8_t> s;
        for (std::size_t i = 0; i < r.events; ++i)
            append(s, rec(static_cast<std::int32_t>(i), static_cast<std::uint32_t>(i + 1), static_cast<std::int32_t>(i)));
        screen.FromLeft = 0;
        screen.FromRight = 1000;
        hw_rig().reads.clear_decoder();
        hw_rig().reads.push_decoder_bytes(s.data(), s.size());
        hw_rig().reads.set_decoder_done(true);
        mark->update_disp_search();
        ASSERT_EQ(mark->get_display_list()->events.size(), r.events);

        zoom_on = true;
        scale_ps = 1e6;
        trigger_ps = 2e6;
        zoom_windows.clear();
        sc->set_mark_center(100);
        EXPECT_DOUBLE_EQ(sc->event_count(), r.stored);
        ASSERT_EQ(zoom_windows.size(), 1u);
        EXPECT_DOUBLE_EQ(zoom_windows[0].first, 2e-6 - 1e-6 * r.half_divisions);
        EXPECT_DOUBLE_EQ(zoom_windows[0].second, 2e-6 + 1e-6 * r.half_divisions);
    }
}

TEST_F(SearchStore, CentringWithTheZoomOffSetsTheWindowOnceFromTheWorker) {
    screen.FromTrigger = 5000;
    std::vector<std::uint8_t> s = rec(1, 1, 1);
    hw_rig().reads.push_decoder_bytes(s.data(), s.size());
    hw_rig().reads.set_decoder_done(true);
    screen.FromRight = 1000;
    mark->update_disp_search();
    sc->set_mark_center(5100);  // 100 samples of 1 ns after the trigger
    sc->set_mark_center(5200);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0], 500 - 10) << "100 ns at 1 us/div is a tenth of a division";
    EXPECT_EQ(zoom_switches, 2);
    ASSERT_EQ(tasks.size(), 1u) << "one pending task";
    EXPECT_TRUE(zoom_windows.empty());
    tasks[0].second();
    ASSERT_EQ(zoom_windows.size(), 1u);
}

TEST_F(SearchStore, CentringWithoutAnEventOnScreenLeavesTheZoom) {
    hw_rig().reads.set_decoder_done(true);
    mark->update_disp_search();
    ASSERT_TRUE(mark->get_display_list()->events.empty());
    sc->set_mark_center(5000);
    EXPECT_EQ(positions.size(), 1u) << "still centred";
    EXPECT_TRUE(zoom_windows.empty());
    EXPECT_EQ(zoom_switches, 0);
    EXPECT_TRUE(tasks.empty());
}

} // namespace
