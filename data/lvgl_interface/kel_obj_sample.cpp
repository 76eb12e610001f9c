#include "data/lvgl_interface/kel_obj_sample.h"

#include "base/console_log.h"
#include "toolkit/lvgl.h"

namespace {
kel_obj* g_screen = nullptr;
kel_obj* g_screen_top = nullptr;
} // namespace

kel_obj_sample::kel_obj_sample(lv_obj_t* o) { set_lv_obj(o, false, false); }

kel_obj* kel_obj_sample::wrap(lv_obj_t* o) {
    if (!o)
        return nullptr;
    auto* ref = static_cast<kel_obj_backref*>(lv_obj_get_user_data(o));
    if (ref && ref->owner)
        return ref->owner;
    return new kel_obj_sample(o);
}

kel_obj* kel_obj::get_parent_obj() { return obj ? kel_obj_sample::wrap(lv_obj_get_parent(obj)) : nullptr; }

kel_obj* kel_obj::get_child_obj(int index) {
    return obj ? kel_obj_sample::wrap(lv_obj_get_child(obj, index)) : nullptr;
}

kel_obj* gScreen() {
    if (!g_screen) {
        lv_obj_t* s = lv_disp_get_scr_act(lv_disp_get_default());
        g_screen = kel_obj_sample::wrap(s);
        DEBUG_PRINT("gScreen() = %p\n", (void*)s);
    }
    return g_screen;
}

kel_obj* gScreen_top() {
    if (!g_screen_top) {
        lv_obj_t* s = lv_disp_get_layer_top(lv_disp_get_default());
        g_screen_top = kel_obj_sample::wrap(s);
        DEBUG_PRINT("gScreen() = %p\n", (void*)s);
    }
    return g_screen_top;
}

void gScreen_reset_for_test() {
    g_screen = nullptr;
    g_screen_top = nullptr;
}
