#include "ui/10_3_inch/search/search_ui_links.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "widgets/logic_analyzer_links.h"

search_ui_links default_search_ui_links() {
    return {
        .scan_running = [] { return AcquireSystem::is_scan_running(); },
        .acq_status = [] {
            AcquireControl* a = get_acquire_controller();
            return a ? static_cast<int>(a->get_acq_status()) : 0;
        },
        .la_active = [] {
            auto& la = get_logic_analyzer_links();
            return la.get_la_active && la.get_la_active(0);
        },
        .total_list = []() -> search_node {
            search_mark* m = search_mark::get_instance();
            return m ? m->get_total_list() : nullptr;
        },
        .read_node = [](kas_search_list_t& node) {
            if (search_mark* m = search_mark::get_instance())
                m->load_search_data(node, true);
        },
    };
}

search_ui_links& get_search_ui_links() {
    static search_ui_links l = default_search_ui_links();
    return l;
}

bool search_scan_running() {
    auto& f = get_search_ui_links().scan_running;
    return f && f();
}

bool search_acq_running() {
    auto& f = get_search_ui_links().acq_status;
    return f && f() != 0;
}

bool search_la_active() {
    auto& f = get_search_ui_links().la_active;
    return f && f();
}

search_node search_total_list() {
    auto& f = get_search_ui_links().total_list;
    return f ? f() : nullptr;
}

std::uint32_t search_last_event_number(const search_node& root) {
    if (!root || root->children.empty())
        return 0;
    const search_node& last = root->children.back();
    if (!last || last->events.empty())
        return 0;
    return last->events.back().number;
}
