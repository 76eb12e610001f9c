#pragma once
// What the source picker asks of the logic analyzer: whether it is on, and to be told when
// that changes. Filled at start-up; empty, the analyzer reads as off.
#include <functional>

class kel_obj;

struct logic_analyzer_links {
    std::function<bool(int la)> get_la_active;
    std::function<void(int la, kel_obj* observer)> bind_la_active;
};
logic_analyzer_links& get_logic_analyzer_links();
