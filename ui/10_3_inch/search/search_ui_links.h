#pragma once
// What the search, mark and navigation windows ask of the acquisition side, in one place so that
// a test can answer it: whether the acquisition runs (and in scan or roll mode), whether the
// digital channels are on, the search store's whole-record tree and the engine read of one node.
// Links rather than calls for that reason: the window tests answer every entry with a record of
// their own. Empty entries answer as an idle instrument without results. UI thread only, except
// read_node, which runs on the acquisition thread (see kel_event_list_block_search).
#include "plugins/search/search_mark.h"
#include "runtime_utils/hook_members.h"

#include <functional>

struct search_ui_links {
    std::function<bool()> scan_running;
    std::function<int()> acq_status;
    std::function<bool()> la_active;
    std::function<search_node()> total_list;
    // Reads the node's events from the engine and splits it into its children.
    std::function<void(kas_search_list_t& node)> read_node;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = search_ui_links;
        OSC_FILLS(scan_running);
        OSC_FILLS(acq_status);
        OSC_FILLS(la_active);
        OSC_FILLS(total_list);
        OSC_FILLS(read_node);
    }
};
// Holds the process's answers from the first call on.
search_ui_links& get_search_ui_links();
// The process's answers (acquisition core, logic analyzer, search store), filled whole.
search_ui_links default_search_ui_links();

bool search_scan_running();
bool search_acq_running();
bool search_la_active();
search_node search_total_list();
// The event number of the last event of the root's last child; 0 without one.
std::uint32_t search_last_event_number(const search_node& root);
