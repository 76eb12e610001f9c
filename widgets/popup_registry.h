#pragma once
// Popups that close when the user touches anywhere else. An owner registers a popup with the
// object it was opened from (its anchor) and unregisters it when the popup is deleted.
#include <vector>

class kel_obj;

std::vector<kel_obj*>& popup_list();
std::vector<kel_obj*>& popup_anchor_list();
void register_popup(kel_obj* popup, kel_obj* anchor);
// Removes the pair of popup (nothing when it is not registered).
void unregister_popup(kel_obj* popup);

// Closes every registered popup whose area and whose anchor's area both miss (x, y), screen
// coordinates; border lines count as outside. Called by the touch device on each new press.
void close_popups_outside(int x, int y);

// True when (x, y) lies strictly inside the object's screen area (borders outside); false
// without an object.
bool press_strictly_inside(kel_obj* o, int x, int y);
