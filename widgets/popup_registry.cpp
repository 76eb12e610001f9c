#include "widgets/popup_registry.h"

#include <algorithm>
#include <utility>

#include "data/lvgl_interface/kel_obj.h"
#include "toolkit/lvgl.h"

namespace {

bool registered(kel_obj* popup) {
    const auto& l = popup_list();
    return std::find(l.begin(), l.end(), popup) != l.end();
}

} // namespace

bool press_strictly_inside(kel_obj* o, int x, int y) {
    if (!o || !o->obj)
        return false;
    lv_area_t a;
    lv_obj_get_coords(o->obj, &a);
    return a.x1 < x && x < a.x2 && a.y1 < y && y < a.y2;
}

std::vector<kel_obj*>& popup_list() {
    static std::vector<kel_obj*> l;
    return l;
}

std::vector<kel_obj*>& popup_anchor_list() {
    static std::vector<kel_obj*> l;
    return l;
}

void register_popup(kel_obj* popup, kel_obj* anchor) {
    popup_list().push_back(popup);
    popup_anchor_list().push_back(anchor);
}

void unregister_popup(kel_obj* popup) {
    auto& l = popup_list();
    auto& a = popup_anchor_list();
    for (size_t i = l.size(); i-- > 0;) {
        if (l[i] != popup)
            continue;
        l.erase(l.begin() + (long)i);
        if (i < a.size())
            a.erase(a.begin() + (long)i);
    }
}

void close_popups_outside(int x, int y) {
    // Closing runs the owner's DELETE handler, which edits both lists and may close another
    // popup: walk a copy, and skip pairs that are no longer registered when their turn comes.
    std::vector<std::pair<kel_obj*, kel_obj*>> pairs;
    const auto& l = popup_list();
    const auto& a = popup_anchor_list();
    for (size_t i = 0; i < l.size(); i++)
        pairs.emplace_back(l[i], i < a.size() ? a[i] : nullptr);
    for (size_t i = pairs.size(); i-- > 0;) {
        kel_obj* popup = pairs[i].first;
        if (!registered(popup) || popup->is_pending_destroy() || !popup->obj)
            continue;
        kel_obj* anchor = pairs[i].second;
        // An anchor closed meanwhile is no longer a place that keeps the popup.
        if (anchor && (anchor->is_pending_destroy() || !anchor->obj))
            anchor = nullptr;
        if (!press_strictly_inside(popup, x, y) && !press_strictly_inside(anchor, x, y))
            popup->close();
    }
}
