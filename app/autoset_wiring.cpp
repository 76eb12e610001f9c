#include "app/autoset_wiring.h"

#include "core/autoset/AutoSetControl.h"
#include "core/mso/DeferredActions.h"
#include "core/mso/main_screen_parts.h"

void connect_autoset() {
    // The key handler runs under "mtx_lvgl", which comes after "mtxMainThread" in the lock
    // order: the acquisition thread runs the autoset.
    get_main_screen_parts().auto_set_operate = [] {
        post_deferred_action(
            [] {
                if (AutoSetControl* a = get_auto_set_controller())
                    a->auto_set_operate();
            },
            "auto_set_operate");
    };
}
