#pragma once
// The trigger types as the TRIGGER window knows them: each type code's settings view (page
// name, help page, list icon) and the view factory's makers. A code without a maker gets an
// empty middle band.
#include <array>

class kel_obj;
class kel_trigger_conf_base;

constexpr int kTriggerViewCodes = 27; // codes 0..26 may have a view; 27 and above never do

struct trigger_type_entry {
    const char* page; // Menu.txt section of the view, null without view
    const char* help; // help catalog name, null without one
    const char* icon; // type-list picture
};
// The entry of a type code; codes past the table give one with neither page nor help.
const trigger_type_entry& trigger_type_entry_of(int code);

using trigger_view_maker = kel_trigger_conf_base* (*)(kel_obj* parent);
std::array<trigger_view_maker, kTriggerViewCodes>& trigger_view_makers();
// Fills the makers of every view class the program has (once at start-up).
void register_trigger_views();
