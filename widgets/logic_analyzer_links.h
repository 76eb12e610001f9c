#pragma once
// What the source picker asks of the logic analyzer: whether it is on, and to be told when
// that changes. Filled whole at start-up (logic_analyzer_program_links() in
// ui/10_3_inch/main_ui/main_screen_watchers.cpp); empty, the analyzer reads as off.
#include <functional>

#include "runtime_utils/hook_members.h"

class kel_obj;

struct logic_analyzer_links {
    std::function<bool(int la)> get_la_active;
    std::function<void(int la, kel_obj* observer)> bind_la_active;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = logic_analyzer_links;
        OSC_FILLS(get_la_active);
        OSC_FILLS(bind_la_active);
    }
};
logic_analyzer_links& get_logic_analyzer_links();
