#pragma once
// What the marks and the navigation ask of the rest of the instrument: the timebase (time
// position, point position, scale, moves), the current channel and its displayed record
// edges, the hardware command queue, the search engine's events and centring, and the area
// zoom's edges. An empty member is a part that does not exist: nothing moves, the record has
// no edges, the queue is idle, the search found nothing.
#include "plugins/search/search_mark.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>
#include <vector>

struct NavigationLinks {
    std::function<int()> current_channel;
    // Main timebase of a channel: time position (ps), point position, scale (ps per division).
    std::function<double(int ch)> time_ps;
    std::function<std::int64_t(int ch)> depth;
    std::function<double(int ch)> scale_ps;
    std::function<int(double scale_ps, double time_ps)> time_to_point;
    std::function<void(int ch, std::int64_t point)> set_depth;  // with notification
    std::function<void(int ch, int delta)> move_position;
    // Screen points (0..1000) of the current channel's record beginning and end; false
    // without a record.
    std::function<bool(int ch, std::int64_t* left, std::int64_t* right)> record_edges;
    // The record of the current channel can be mapped onto the screen (marks can be drawn).
    std::function<bool(bool zoom)> display_ready;
    // The area zoom window's edges in main-screen points.
    std::function<double()> zoom_left;
    std::function<double()> zoom_right;
    std::function<bool()> hw_idle;
    // The search engine: every event of the record, centring on and highlighting one.
    std::function<void(std::vector<search_record>& out)> load_events;
    std::function<void(std::int32_t start)> set_mark_center;
    std::function<void(std::int32_t start)> set_current_event;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = NavigationLinks;
        OSC_FILLS(current_channel);
        OSC_FILLS(time_ps);
        OSC_FILLS(depth);
        OSC_FILLS(scale_ps);
        OSC_FILLS(time_to_point);
        OSC_FILLS(set_depth);
        OSC_FILLS(move_position);
        OSC_FILLS(record_edges);
        OSC_FILLS(display_ready);
        OSC_FILLS(zoom_left);
        OSC_FILLS(zoom_right);
        OSC_FILLS(hw_idle);
        OSC_FILLS(load_events);
        OSC_FILLS(set_mark_center);
        OSC_FILLS(set_current_event);
    }
};

NavigationLinks& navigation_links();
